#include "tests/gui/search/SearchWindow.h"

#include "search/CInfiniteListView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/VnosnoOknoIztocnica.h"

#include <httplib.h>

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTest>

SearchWindow::SearchWindow(int rows, int locatedRow, const QString& welcomeUrl) : portal(server, rows) {
    portal.SetLocatedRow(locatedRow);
    if (!welcomeUrl.isEmpty()) {
        QString url = welcomeUrl;
        if (welcomeUrl == QLatin1String("/dobrodoslica")) {
            welcomeServer = std::make_unique<httplib::Server>();
            welcomeServer->set_keep_alive_max_count(1);
            welcomeServer->Get("/dobrodoslica", [](const httplib::Request&, httplib::Response& res) {
                // A page whose script shows that it ran.
                res.set_content("<html><head><script>document.title='dobrodoslica-js';</script></head>"
                                "<body>Dobrodosli</body></html>",
                                "text/html; charset=utf-8");
            });
            const int port = welcomeServer->bind_to_any_port("127.0.0.1");
            welcomeThread = std::thread([this] { welcomeServer->listen_after_bind(); });
            while (!welcomeServer->is_running())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            url = QStringLiteral("http://127.0.0.1:%1/dobrodoslica").arg(port);
        }
        PortalFixtures::Messages messages;
        messages.welcome = url.toStdString();
        portal.SetMessages(messages);
    }
    settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("besedko.ini")));
    CMainFrame::Environment environment;
    environment.settings = settings.get();
    environment.baseUrl = server.BaseUrl();
    environment.serviceKey = QStringLiteral("test-key");
    environment.openUrl = [](const QUrl&) { return true; };
    environment.programFolder = dir.path();
    environment.showSplash = false;
    frame = std::make_unique<CMainFrame>(environment);
    created = frame->OnCreate();
    pane = frame->m_wndSearchPane;
    list = pane ? pane->m_pList : nullptr;
    input = pane ? pane->m_pInput : nullptr;
    frame->resize(900, 600);
    frame->show();
    QApplication::setActiveWindow(frame.get());
    (void)QTest::qWaitForWindowExposed(frame.get());
    if (input)
        input->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

SearchWindow::~SearchWindow() {
    frame.reset();
    if (welcomeServer) {
        welcomeServer->stop();
        welcomeThread.join();
    }
}

void SearchWindow::SearchFor(const QString& text) {
    input->setFocus(Qt::OtherFocusReason);
    input->clear();
    QTest::keyClicks(input, text);
    QTest::keyClick(input, Qt::Key_Return);
    QApplication::processEvents();
}

std::vector<int> SearchWindow::EntryRows() const {
    static const QRegularExpression entryId(QStringLiteral("[?&]entryId=(\\d+)"));
    std::vector<int> rows;
    for (const std::string& target : server.RequestsTo("/1.0/search/get-entry")) {
        const QRegularExpressionMatch match = entryId.match(QString::fromStdString(target));
        rows.push_back(match.hasMatch() ? match.captured(1).toInt() : -1);
    }
    return rows;
}

void SearchWindow::HoldKey(int key, int repeats) {
    const auto send = [this](QEvent::Type type, int k, bool autoRepeat) {
        QKeyEvent event(type, k, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(list, &event);
    };
    send(QEvent::KeyPress, key, false);
    for (int i = 0; i < repeats; ++i) {
        send(QEvent::KeyRelease, key, true);
        send(QEvent::KeyPress, key, true);
    }
    send(QEvent::KeyRelease, key, false);
}
