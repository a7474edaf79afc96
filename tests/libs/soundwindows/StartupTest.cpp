// The sound start-up's order and messages, the error box's text and look, and the close sequence.
#include "soundwindows/SoundStartup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The state is static because the functions are handed over without an object. It outlives each
// case, so reset has to run before every start.
struct FakeLibrary {
    // The low half holds the major number and the high half the minor one: 0x00080001 is 1.8.
    static inline DWORD version = 0x00080001;
    static inline bool initWorks = true;
    static inline bool startWorks = true;
    static inline std::vector<std::string> calls;
    static inline int device = 0;
    static inline DWORD rate = 0;

    static DWORD GetVersion() { calls.push_back("version"); return version; }
    static BOOL Init(int d, DWORD r, DWORD flags, void*)
    {
        calls.push_back("init");
        device = d;
        rate = r;
        // Any flag other than 0 counts as a failed initialisation, so a start-up that passes one
        // shows up as a wrong result.
        return initWorks && flags == 0;
    }
    static BOOL Start() { calls.push_back("start"); return startWorks; }

    // device and rate keep their old values; Init overwrites them, and they are read only for the
    // case in which Init has run.
    static void reset(DWORD v, bool init, bool start)
    {
        version = v;
        initWorks = init;
        startWorks = start;
        calls.clear();
    }
};

TEST(SoundStartup, StopsAtTheFirstFailureWithItsMessage)
{
    // A null message also stands for the expected success, and calls lists how far the sequence
    // may get before it stops.
    struct Case {
        DWORD version;
        bool init;
        bool start;
        const char* message; // nullptr: no report
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        { 0x00080001, true, true, nullptr, { "version", "init", "start" } },
        { 0x00000002, true, true, "BASS version 1.8 was not loaded", { "version" } },  // 2.0
        { 0x00070001, true, true, "BASS version 1.8 was not loaded", { "version" } },  // 1.7
        { 0x00010008, true, true, "BASS version 1.8 was not loaded", { "version" } },  // halves swapped
        { 0x00080001, false, true, "Can't initialize digital sound system", { "version", "init" } },
        { 0x00080001, true, false, "Could not start the BASS output", { "version", "init", "start" } },
    };
    soundwindows::StartupCalls calls;
    calls.GetVersion = FakeLibrary::GetVersion;
    calls.Init = FakeLibrary::Init;
    calls.Start = FakeLibrary::Start;
    for (const Case& c : cases) {
        FakeLibrary::reset(c.version, c.init, c.start);
        std::vector<std::string> reports;
        // The reporter copies each message into a string, so the comparison is by content and not
        // by pointer.
        const bool started = soundwindows::startSound(nullptr, [&](const char* m) { reports.emplace_back(m); }, calls);
        EXPECT_EQ(started, c.message == nullptr) << c.version;
        EXPECT_EQ(FakeLibrary::calls, c.calls) << c.version;
        if (c.message) {
            // An assertion, so that an empty list ends the test before its first element is read.
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0], c.message);
        } else {
            EXPECT_TRUE(reports.empty());
            // Device -1 asks BASS for the default output, here at 44100 samples a second.
            EXPECT_EQ(FakeLibrary::device, -1);
            EXPECT_EQ(FakeLibrary::rate, 44100u);
        }
    }
}

TEST(SoundStartup, TheErrorTextPrintsTheCodeUnsigned)
{
    // With all bits set a signed print would give -1; read as unsigned the same bits are
    // 4294967295.
    EXPECT_EQ(soundwindows::errorText("Can't play stream", 0xFFFFFFFFu), QStringLiteral("Can't play stream\r\n(Error code : 4294967295)"));
    EXPECT_EQ(soundwindows::errorText("Could not create user stream", 1), QStringLiteral("Could not create user stream\r\n(Error code : 1)"));
    EXPECT_EQ(soundwindows::errorText("Can't initialize digital sound system", 0), QStringLiteral("Can't initialize digital sound system\r\n(Error code : 0)"));
    // Only the top bit is set, the first value at which signed and unsigned printing part:
    // 2147483648 against -2147483648.
    EXPECT_EQ(soundwindows::errorText("x", 0x80000000u), QStringLiteral("x\r\n(Error code : 2147483648)"));
}

// Passed to Error as the source of the code, so the box's number is known without a real library
// failure.
DWORD allBitsSet() { return 0xFFFFFFFFu; }

TEST(SoundStartup, TheErrorBoxIsModalTitledWithTheErrorIconAndOneOkButton)
{
    QWidget owner;
    owner.show();
    QString title, text, copied;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool modal = false;
    QWidget* parent = nullptr;
    // Set up before the call to Error, which does not return until the box is closed: the timer
    // fires inside the box's own event loop. The values are copied to locals there and checked
    // after the box has gone.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = static_cast<int>(box->buttons().size());
        modal = box->isModal();
        parent = box->parentWidget();
        // Ctrl+C must put exactly the message text on the clipboard, so it is pressed and read
        // while the box is still open.
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        copied = QGuiApplication::clipboard()->text();
        // Ends the modal loop and lets Error return to the test.
        box->button(QMessageBox::Ok)->click();
    });
    soundwindows::Error(&owner, "Can't play stream", allBitsSet);
    EXPECT_EQ(title, QStringLiteral("BASS Error"));
    EXPECT_EQ(text, QStringLiteral("Can't play stream\r\n(Error code : 4294967295)"));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(modal);
    EXPECT_EQ(parent, &owner);
    EXPECT_EQ(copied, text);
}

TEST(SoundStartup, ClosingWithoutAStartedOutputDoesNothingVisible)
{
    // Once with a single zero and once with two nonzero values: neither may bring up a box, and
    // the library must still say it was not initialised.
    soundwindows::closeSound({ 0 });
    soundwindows::closeSound({ 0x10001, 0x10002 });
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(BASS_ErrorGetCode(), static_cast<DWORD>(SOUND_ERROR_NOT_INITIALISED));
}

}
