// A derived handler: destinations redirected by the hooks, folder locks in
// pairs around each rename and removal, reported paths converted, and the
// context handed to the hooks.
#include "FileHandlerTestSupport.h"
#include "FrameworkTestSupport.h"

using namespace FileHandlerTests;

namespace {

class RedirectingHandler : public TestHandler {
public:
    std::vector<std::pair<std::string, QString>> locks;
    std::vector<void*> contexts;
    std::vector<QString> hints;

protected:
    // Every destination gets the prefix "r_" in its folder.
    bool UpdateFileDestination(QString& name, const QFileInfo& destination, const QDir&,
                               const QString& hint, void* context) override
    {
        contexts.push_back(context);
        hints.push_back(hint);
        name = "r_" + destination.fileName();
        return true;
    }
    bool UpdateFolderDestination(QString& name, const QDir&, const QString&,
                                 const QString& hint, void* context) override
    {
        contexts.push_back(context);
        hints.push_back(hint);
        name = "r_" + name;
        return true;
    }
    void LockFolder(const QString& path) override { locks.push_back({"lock", path}); }
    void UnlockFolder(const QString& path) override { locks.push_back({"unlock", path}); }
    QString ConvertPath(const QString& path) override { return "converted:" + path; }
};

// Each lock is followed by the unlock of the same path, never nested.
void ExpectPairs(const std::vector<std::pair<std::string, QString>>& locks)
{
    ASSERT_EQ(locks.size() % 2, 0u);
    for (size_t i = 0; i < locks.size(); i += 2) {
        EXPECT_EQ(locks[i].first, "lock");
        EXPECT_EQ(locks[i + 1].first, "unlock");
        EXPECT_EQ(locks[i].second, locks[i + 1].second);
    }
}

// Folder copies carry their dates through the framework, started here as its
// core layer starts it.
class FileHandlerHooks : public FrameworkTest {};

TEST_F(FileHandlerHooks, DestinationsAreRedirected)
{
    RedirectingHandler handler;
    LogJournal journal;
    int defaultContext = 0;
    handler.setLogInterface(&defaultContext);
    WriteFile(Work("a.txt"), "alpha");
    WriteFile(Work("dir/x"), "x");
    QDir().mkpath(Work("dst"));
    QString result;
    ASSERT_TRUE(handler.copy(Work("a.txt"), Work("dst/a.txt"), result, "h1", nullptr));
    EXPECT_EQ(result, Work("dst/r_a.txt"));
    ASSERT_TRUE(handler.copy(Work("dir"), Work("dst/dir"), result, "h2", nullptr));
    EXPECT_EQ(result, Work("dst/r_dir"));
    ASSERT_TRUE(handler.rename(Work("a.txt"), Work("b.txt"), result, "h3", true, nullptr));
    EXPECT_EQ(result, Work("r_b.txt"));
    EXPECT_EQ(Tree(Work()), QStringList({"dir/", "dir/x=x", "dst/", "dst/r_a.txt=alpha",
                                         "dst/r_dir/", "dst/r_dir/r_x=x", "r_b.txt=alpha"}));
    EXPECT_TRUE(journal.lines.empty()) << journal.lines.front();
    // A null context reaches the hooks as the handler's default one.
    for (void* context : handler.contexts)
        EXPECT_EQ(context, &defaultContext);
    EXPECT_EQ(handler.hints.front(), QString("h1"));
    EXPECT_EQ(handler.hints.back(), QString("h3"));
}

TEST_F(FileHandlerHooks, LocksComeInPairsAroundEachRenameAndRemoval)
{
    class Locking : public TestHandler {
    public:
        std::vector<std::pair<std::string, QString>> locks;

    protected:
        void LockFolder(const QString& path) override { locks.push_back({"lock", path}); }
        void UnlockFolder(const QString& path) override { locks.push_back({"unlock", path}); }
    } handler;
    LogJournal journal;
    WriteFile(Work("src/a.txt"), "a");
    WriteFile(Work("src/sub/b.txt"), "b");
    QDir().mkpath(Work("dst"));

    ASSERT_TRUE(handler.copy(Work("src"), Work("dst/copy"), nullptr));
    ExpectPairs(handler.locks);
    // The two files and two folders each renamed into place in their parent.
    std::vector<QString> copyLocks;
    for (size_t i = 0; i < handler.locks.size(); i += 2)
        copyLocks.push_back(handler.locks[i].second);
    EXPECT_EQ(copyLocks, std::vector<QString>({Work("dst/.~#~copy"), Work("dst/.~#~copy/.~#~sub"),
                                               Work("dst/.~#~copy"), Work("dst")}));

    handler.locks.clear();
    ASSERT_TRUE(handler.rename(Work("dst/copy/a.txt"), Work("dst/a.txt"), true, nullptr));
    ASSERT_TRUE(handler.rename(Work("dst/copy"), Work("moved"), true, nullptr));
    EXPECT_EQ(handler.locks, (std::vector<std::pair<std::string, QString>>{
                                 {"lock", Work("dst/copy/a.txt")},
                                 {"unlock", Work("dst/copy/a.txt")},
                                 {"lock", Work("dst/copy")},
                                 {"unlock", Work("dst/copy")}}));

    handler.locks.clear();
    ASSERT_TRUE(handler.remove(Work("moved"), true));
    ExpectPairs(handler.locks);
    ASSERT_GE(handler.locks.size(), 4u);
    EXPECT_EQ(handler.locks.front().second, Work());
    EXPECT_EQ(handler.locks.back().second, Work());
    EXPECT_FALSE(Exists(Work("moved")));
}

TEST_F(FileHandlerHooks, GetFileListConvertsOnlyTheSinglePathOfAFile)
{
    RedirectingHandler handler;
    WriteFile(Work("f/x.txt"), "x");
    EXPECT_EQ(handler.getFileList(Work("f/x.txt"), true, true, true),
              QStringList({"converted:x.txt"}));
    EXPECT_EQ(handler.getFileList(Work("f/x.txt"), true, false, false),
              QStringList({"converted:" + Work("f/x.txt")}));
    EXPECT_EQ(handler.getFileList(Work("f"), true, true, true), QStringList({"x.txt"}));
}

}  // namespace
