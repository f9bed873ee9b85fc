/*
 * Helpers the shell tests share: pictures encoded in memory, a loopback port that refuses
 * connections, an answerer that clicks through modal message dialogs as they appear, and a second
 * definition of ShellStart whose opener always reports success. DialogAnswerer is driven by a
 * timer, so it acts only while the event loop runs, for example inside a modal dialog's own loop.
 */
#include "tests/gui/shell/ShellTestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ShellTestSupport {

std::string Encoded(const QImage& picture, const char* format) {
    // The picture is written into a byte array in memory; if the format cannot be written, the
    // result may be empty.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes.toStdString();
}

QImage Sample() {
    QImage picture(12, 10, QImage::Format_RGB32);
    picture.fill(QColor(200, 0, 0));
    // A 12 x 10 picture: columns 0 to 5 stay red, and columns 6 to 11 are painted green.
    for (int y = 0; y < 10; ++y)
        for (int x = 6; x < 12; ++x)
            picture.setPixel(x, y, qRgb(0, 160, 0));
    return picture;
}

ClosedPort::ClosedPort() {
    // Bound but not listening: the port stays ours, and every connection to it is refused.
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address asks for port 0, so the system picks a free port, and getsockname reads
    // back which one it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort() {
    if (m_fd >= 0)
        ::close(m_fd);
}

QString ClosedPort::BaseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

DialogAnswerer::DialogAnswerer(std::vector<Action> actions) : m_actions(std::move(actions)) {
    // Every 5 ms the answerer looks at the active modal widget.
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start();
}

DialogAnswerer::~DialogAnswerer() { m_timer.stop(); }

void DialogAnswerer::Poll() {
    auto* dialog = qobject_cast<MessageDialog*>(QApplication::activeModalWidget());
    // Keeping the last dialog in m_pLast stops one dialog from being recorded and answered again
    // on each tick while it closes.
    if (!dialog || dialog == m_pLast || !dialog->isVisible())
        return;
    m_pLast = dialog;
    Seen seen;
    seen.templateId = dialog->TemplateId();
    seen.text = dialog->FieldText();
    seen.title = dialog->windowTitle();
    seen.defaultButton = dialog->DefaultButton()->text();
    seen.secondButton = dialog->SecondButton() ? dialog->SecondButton()->text() : QString();
    // A QPlainTextEdit named "1022" marks the dialog's multi-line text field; its block count is
    // the number of lines.
    if (auto* field = dialog->findChild<QPlainTextEdit*>(QStringLiteral("1022"))) {
        seen.multiLine = true;
        seen.lineCount = field->document()->blockCount();
    }
    const size_t index = m_seen.size();
    m_seen.push_back(seen);
    // Dialogs are answered in the order they appear: the nth dialog gets the nth action, and each
    // dialog after the last action is answered with Escape.
    if (index < m_actions.size())
        m_actions[index](*dialog);
    else
        PressKey(Qt::Key_Escape)(*dialog);
}

DialogAnswerer::Action DialogAnswerer::PressKey(int key) {
    return [key](MessageDialog& dialog) {
        // The key goes to the focused control so the dialog handles it as it would from a person,
        // and to the dialog itself when nothing has the focus.
        QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        QTest::keyClick(target, static_cast<Qt::Key>(key));
    };
}

DialogAnswerer::Action DialogAnswerer::ClickDefault() {
    return [](MessageDialog& dialog) { QTest::mouseClick(dialog.DefaultButton(), Qt::LeftButton); };
}

DialogAnswerer::Action DialogAnswerer::ClickSecond() {
    return [](MessageDialog& dialog) { QTest::mouseClick(dialog.SecondButton(), Qt::LeftButton); };
}

DialogAnswerer::Action DialogAnswerer::CloseBox() {
    return [](MessageDialog& dialog) { dialog.close(); };
}

ShellStart::ShellStart(int rows) : portal(server, rows) {
    settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("besedko.ini")));
    // Every icon is the same small picture, sent with its length.
    server.Route("/1.0/dictionary/icon", TestServer::Reply{200, Encoded(Sample(), "PNG"), "image/png"});
}

ShellStart::~ShellStart() {
    if (frame && !frame->m_strCssPath.isEmpty())
        QFile::remove(frame->m_strCssPath);
}

bool ShellStart::Start(bool showSplash) {
    if (frame && !frame->m_strCssPath.isEmpty())
        QFile::remove(frame->m_strCssPath);
    frame.reset();
    CMainFrame::Environment environment;
    environment.settings = settings.get();
    environment.baseUrl = server.BaseUrl();
    environment.serviceKey = QStringLiteral("kljuc");
    environment.openUrl = [this](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
    environment.programFolder = dir.path();
    environment.showSplash = showSplash;
    frame = std::make_unique<CMainFrame>(environment);
    return frame->OnCreate();
}

} // namespace ShellTestSupport
