// The line that hands a word to the running desktop program, and the reader that cuts what a
// connection sends into such lines: what other processes send is outside input.
#include "platform/LookupRequest.h"
#include "platform/LookupRequestReader.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// One line as a connection might send it, whether Parse should accept it, and for accepted lines
// the target and word it must yield; refused lines leave where and word empty because the loop
// never reads them.
struct Case {
    const char* name;
    QByteArray line;
    bool taken;
    LookupRequest::Where where;
    QString word;
};

// The command must be lowercase and start the line. Runs of blanks and tabs inside the word become
// one space, and blanks at its ends are dropped, as is a final carriage return. Lines with bytes
// that are not valid UTF-8, a NUL, an escape or a C1 control are refused whole rather than
// cleaned.
TEST(LookupRequestTest, ParseTakesRequestsAndRefusesTheRest) {
    const std::vector<Case> cases = {
        {"popup", "popup miza", true, LookupRequest::Where::Popup, QStringLiteral("miza")},
        {"show", "show miza", true, LookupRequest::Where::MainWindow, QStringLiteral("miza")},
        {"words", "popup pisalna  miza", true, LookupRequest::Where::Popup, QStringLiteral("pisalna miza")},
        {"blanks around", "show   \t miza \t", true, LookupRequest::Where::MainWindow, QStringLiteral("miza")},
        {"carriage return", "popup miza\r", true, LookupRequest::Where::Popup, QStringLiteral("miza")},
        {"UTF-8",
         "popup \xc4\x8d"
         "aj",
         true, LookupRequest::Where::Popup, QStringLiteral(u"čaj")},
        {"empty", "", false, {}, {}},
        {"no word", "popup", false, {}, {}},
        {"blank word", "popup    ", false, {}, {}},
        {"unknown command", "open miza", false, {}, {}},
        {"command in capitals", "POPUP miza", false, {}, {}},
        {"leading blank", " popup miza", false, {}, {}},
        {"not UTF-8", "popup \xff\xfe miza", false, {}, {}},
        {"cut UTF-8", "popup miz\xc4", false, {}, {}},
        {"NUL", QByteArray("popup mi\0za", 11), false, {}, {}},
        {"escape",
         "popup \x1b[2J"
         "miza",
         false,
         {},
         {}},
        {"C1 control", "popup mi\xc2\x9bza", false, {}, {}},
    };
    for (const Case& c : cases) {
        const auto request = LookupRequest::Parse(c.line);
        // ASSERT stops at the first wrong verdict, so a later case never reads a request that
        // should not exist; the name tells which case failed.
        ASSERT_EQ(request.has_value(), c.taken) << c.name;
        if (!request)
            continue;
        EXPECT_EQ(request->where, c.where) << c.name;
        EXPECT_EQ(request->word, c.word) << c.name;
    }
}

// In a QString the emoji takes two units, starting at index MaxWordLength - 1, so a cut at
// MaxWordLength would split its pair. The expected word shows the emoji is dropped whole, along
// with everything after it.
TEST(LookupRequestTest, ALongWordIsCutWithoutHalvingACharacter) {
    const QString word =
        QString(LookupRequest::MaxWordLength - 1, QLatin1Char('a')) + QStringLiteral(u"😀") + QStringLiteral("bbb");
    const auto request = LookupRequest::Parse(QByteArray("popup ") + word.toUtf8());
    ASSERT_TRUE(request);
    EXPECT_EQ(request->word, QString(LookupRequest::MaxWordLength - 1, QLatin1Char('a')));
    // "popup " plus MaxLineBytes letters is six bytes over the line limit, and such a line is
    // refused outright instead of having its word cut.
    EXPECT_FALSE(LookupRequest::Parse(QByteArray("popup ") + QByteArray(LookupRequest::MaxLineBytes, 'a')));
}

TEST(LookupRequestTest, EncodeGivesALineThatParsesBack) {
    // The word's newline becomes a space and its edge blanks are dropped, so the encoded word can
    // never end the line early or carry a second request.
    const QByteArray line = LookupRequest::Encode(LookupRequest::Where::Popup, QStringLiteral(u" dve\nvrstici\t"));
    EXPECT_EQ(line, QByteArray("popup dve vrstici\n"));
    // Parse takes a line without its end, as the reader hands it over, so the final newline is
    // chopped first.
    const auto request = LookupRequest::Parse(line.chopped(1));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->word, QStringLiteral("dve vrstici"));
    EXPECT_EQ(LookupRequest::Encode(LookupRequest::Where::MainWindow, QStringLiteral("miza")),
              QByteArray("show miza\n"));
}

// The first piece stays buffered until a newline arrives. The second piece completes "miza", skips
// the unknown line and the invalid UTF-8 line, takes "show pes", and keeps "popup ma" for the
// third piece. A bad line costs only itself and leaves the reader usable.
TEST(LookupRequestTest, TheReaderTakesWholeLinesInPiecesAndSkipsBadOnes) {
    LookupRequestReader reader;
    EXPECT_TRUE(reader.Feed("popup mi").empty());
    std::vector<LookupRequest> got = reader.Feed("za\nbogus line\n\xff\xff\nshow pes\npopup ma");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].word, QStringLiteral("miza"));
    EXPECT_EQ(got[0].where, LookupRequest::Where::Popup);
    EXPECT_EQ(got[1].word, QStringLiteral("pes"));
    EXPECT_EQ(got[1].where, LookupRequest::Where::MainWindow);
    got = reader.Feed("čka\n");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].word, QStringLiteral(u"mačka"));
    EXPECT_FALSE(reader.Broken());
}

TEST(LookupRequestTest, ALineOverTheLimitBreaksTheConnectionAndNothingAfterCounts) {
    LookupRequestReader reader;
    const QByteArray chunk(64 * 1024, 'x');
    std::vector<LookupRequest> got;
    // Sixteen 64 KiB chunks with no newline make a megabyte; the loop stops as soon as the reader
    // breaks.
    for (int i = 0; i < 16 && !reader.Broken(); ++i) // a megabyte without a line end
        got = reader.Feed(chunk);
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(reader.Broken());
    // Once broken, the reader yields nothing, not even the well-formed line after the newline.
    EXPECT_TRUE(reader.Feed("\npopup miza\n").empty());
    // The limit itself is a line.
    LookupRequestReader atLimit;
    // Six bytes of "popup " plus MaxLineBytes - 6 letters make a line of exactly MaxLineBytes,
    // which must still be accepted.
    const QByteArray line = "popup " + QByteArray(LookupRequest::MaxLineBytes - 6, 'a');
    EXPECT_EQ(atLimit.Feed(line + "\n").size(), 1u);
    EXPECT_FALSE(atLimit.Broken());
}

TEST(LookupRequestTest, TheSocketIsInAFolderOnlyTheUserMayEnter) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // The environment is process-wide, so XDG_RUNTIME_DIR is unset at the end rather than left
    // pointing at a folder that QTemporaryDir removes.
    qputenv("DISPLAY", ":7.0");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    ::chmod(runtime.path().toUtf8().constData(), 0700);
    // With DISPLAY ":7.0" the colon shows up as an underscore in the socket's file name, which
    // sits directly in the 0700 runtime folder.
    EXPECT_EQ(LookupRequest::SocketPath(), QDir(runtime.path()).filePath(QStringLiteral("besedko-_7.0.socket")));
    // A runtime folder that others may enter is not used: a folder of the user's own is made.
    ::chmod(runtime.path().toUtf8().constData(), 0755);
    const QString fallback = LookupRequest::SocketPath();
    ASSERT_FALSE(fallback.isEmpty());
    EXPECT_FALSE(fallback.startsWith(runtime.path()));
    const QFileInfo folder(QFileInfo(fallback).path());
    // None of the group or other bits may be set on the fallback folder.
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    // A display's name never leaves the folder.
    qputenv("DISPLAY", "../../etc/x:0");
    ::chmod(runtime.path().toUtf8().constData(), 0700);
    // The slashes and dots in DISPLAY do not reach the path: the socket's folder is still the
    // runtime folder itself.
    EXPECT_EQ(QFileInfo(LookupRequest::SocketPath()).path(), runtime.path());
    qunsetenv("XDG_RUNTIME_DIR");
}

} // namespace
