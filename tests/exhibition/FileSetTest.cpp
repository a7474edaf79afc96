/*
 * Checks the sets of files that the server hands out, each set read from chosen folders or
 * compiled in, and carrying a version made from its files. The tests build a small viewer's folder
 * on disk, read it into a FileSet, and look at what is found, under which address, and when the
 * version changes. SplitAddress is the way back: it parts a requested address into the version and
 * the path to look up in a set.
 */
#include "exhibition/FileSet.h"
#include "exhibition/StaticFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
using namespace exhibition;

// Returns nothing because ASSERT_TRUE needs a void function. A failed open leaves only this
// helper: the test is marked failed, but its caller goes on.
void write(const QString& path, const QByteArray& contents)
{
    // QFile does not create missing folders, so opening core/rfb.js in a fresh folder would fail
    // without this.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// A viewer's folder: its library, one of its pages, a hidden file and a link out of it.
struct ViewerFolder {
    QTemporaryDir folder;
    // A second temporary folder, so that the link made below really leads out of the viewer's.
    // Both are deleted with this object.
    QTemporaryDir elsewhere;
    ViewerFolder()
    {
        write(folder.filePath(QStringLiteral("core/rfb.js")), "import Websock from './websock.js';\n");
        write(folder.filePath(QStringLiteral("core/websock.js")), "export default class Websock {}\n");
        write(folder.filePath(QStringLiteral("vendor/pako/lib/zlib/inflate.js")), "export function inflate() {}\n");
        // Lies in a folder that is read and ends in .js like its neighbours, so only the dot
        // before its name sets it apart.
        write(folder.filePath(QStringLiteral("core/.hidden.js")), "secret\n");
        write(folder.filePath(QStringLiteral("vnc.html")), "<html></html>\n");
        write(elsewhere.filePath(QStringLiteral("passwd")), "root:x:0:0\n");
        // The first argument is the file pointed to, the second the link's own name, which looks
        // like any other script of core.
        QFile::link(elsewhere.filePath(QStringLiteral("passwd")), folder.filePath(QStringLiteral("core/passwd.js")));
    }
    // Makes a new set from the disk at each call, so a test can change a file and read again to
    // compare versions. vnc.html lies beside the two folders named here, not in them.
    FileSet read() const { return FileSet(QStringLiteral("/novnc"), folder.path(), { QStringLiteral("core"), QStringLiteral("vendor") }); }
};
}

// A set holds its folders' files and nothing else, each under an address with the set's version.
TEST(FileSet, HoldsItsFoldersFilesUnderAVersionedAddress)
{
    const ViewerFolder viewer;
    const FileSet files = viewer.read();
    // Has to stop the test on null, as the next lines use what Find returns.
    ASSERT_NE(files.Find(QStringLiteral("core/rfb.js")), nullptr);
    EXPECT_EQ(files.Find(QStringLiteral("core/rfb.js"))->contents, "import Websock from './websock.js';\n");
    EXPECT_EQ(files.Find(QStringLiteral("core/rfb.js"))->tag, EntityTag("import Websock from './websock.js';\n"));
    EXPECT_NE(files.Find(QStringLiteral("vendor/pako/lib/zlib/inflate.js")), nullptr);
    // core/../vnc.html would lead to a file that exists if the path were resolved; Find must not
    // do so.
    for (const char* left : { "vnc.html", "core/.hidden.js", "core/passwd.js", "core/../vnc.html", "core", "" })
        EXPECT_EQ(files.Find(QString::fromLatin1(left)), nullptr) << left;
    // The same length that SplitAddress takes for a version: with another, an address made here
    // would not be split again.
    EXPECT_EQ(files.Version().size(), 16);
    EXPECT_EQ(files.Address(QStringLiteral("core/rfb.js")), QStringLiteral("/novnc/%1/core/rfb.js").arg(files.Version()));
}

// Any change of a file, its name or a new one gives a new version; the same files the same one.
TEST(FileSet, VersionChangesWithAnyFile)
{
    const ViewerFolder viewer;
    const QString first = viewer.read().Version();
    // A second reading of untouched files: the version must depend on the files, not on when they
    // are read.
    EXPECT_EQ(viewer.read().Version(), first);
    // One space more between the braces is the whole difference. Each version below is compared
    // with the one just before it, so every step has to change it by itself.
    write(viewer.folder.filePath(QStringLiteral("core/websock.js")), "export default class Websock { }\n");
    const QString changed = viewer.read().Version();
    EXPECT_NE(changed, first);
    // The contents stay the same here, so the name must count in the version too.
    QFile::rename(viewer.folder.filePath(QStringLiteral("core/websock.js")), viewer.folder.filePath(QStringLiteral("core/socket.js")));
    const QString renamed = viewer.read().Version();
    EXPECT_NE(renamed, changed);
    write(viewer.folder.filePath(QStringLiteral("vendor/new.js")), "");
    EXPECT_NE(viewer.read().Version(), renamed);
    // Outside its folders, nothing counts.
    const QString before = viewer.read().Version();
    write(viewer.folder.filePath(QStringLiteral("vnc.html")), "<html>autre</html>\n");
    EXPECT_EQ(viewer.read().Version(), before);
}

// The server's own files come compiled in, the script and the modules it loads beside it.
TEST(FileSet, ServerFilesAreCompiledIn)
{
    for (const char* name : { "piece.js", "exhibition.css", "screen-fit.js", "key-row.js", "first-picture.js" })
        EXPECT_NE(OwnFiles().Find(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_NE(PiecePictures().Find(QStringLiteral("stillpicture.png")), nullptr);
    EXPECT_TRUE(OwnFiles().Address(QStringLiteral("piece.js")).startsWith(QStringLiteral("/static/")));
    // The two sets hold different files, and each has a version of its own.
    EXPECT_NE(OwnFiles().Version(), PiecePictures().Version());
}

TEST(FileSet, AddressesSplitIntoVersionAndPath)
{
    // An address without a version comes back whole as the path. With one, the cut is at the first
    // slash: 0123456789abcdef/core/rfb.js gives the 16 lower-case hexadecimal digits and
    // core/rfb.js, whose own slash stays.
    const struct {
        const char* address;
        const char* version;
        const char* path;
    } cases[] = {
        { "0123456789abcdef/core/rfb.js", "0123456789abcdef", "core/rfb.js" },
        { "core/rfb.js", "", "core/rfb.js" },
        { "piece.js", "", "piece.js" },
        { "0123456789abcdef/piece.js", "0123456789abcdef", "piece.js" },
        // Not a version: too short, too long, capitals, nothing after it.
        { "0123456789abcde/piece.js", "", "0123456789abcde/piece.js" },
        { "0123456789abcdef0/piece.js", "", "0123456789abcdef0/piece.js" },
        { "0123456789ABCDEF/piece.js", "", "0123456789ABCDEF/piece.js" },
        { "0123456789abcdef", "", "0123456789abcdef" },
    };
    for (const auto& c : cases) {
        const FileAddress split = SplitAddress(QString::fromLatin1(c.address));
        EXPECT_EQ(split.version, QString::fromLatin1(c.version)) << c.address;
        EXPECT_EQ(split.path, QString::fromLatin1(c.path)) << c.address;
    }
}
