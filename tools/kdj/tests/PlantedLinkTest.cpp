// Links on the way to an output that another user planted in a sticky folder
// anyone may write to: never followed onto the user's files, whether the link
// is the path itself, a later link of its chain or one of its folders.

#include <filesystem>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/kdj/tests/KdjProgram.h"

namespace kdj_cli {
namespace {

namespace fs = std::filesystem;

struct LinkCase {
    const char* What;
    mode_t Mode;                // of the folder that holds the links
    bool FolderIsNobodys;
    bool LinksAreNobodys;
    const char* Out;            // in the case's folder
    const char* RefusedLink;    // in the case's folder; null when the links are followed
};

// Everything is root's but what a case gives the user nobody. The links:
// held/link -> victim.txt, held/dangling -> new.csv, held/folder -> the
// case's folder (made by the user the case names), plain/chain -> held/link
// (root's, in a folder only root may write to).
const LinkCase LinkCases[] = {
    {"another user's link in a sticky folder anyone may write to", 01777, false, true, "held/link", "held/link"},
    {"the user's own link there", 01777, false, false, "held/link", nullptr},
    {"the folder owner's link", 01777, true, true, "held/link", nullptr},
    {"a folder that is not sticky", 0777, false, true, "held/link", nullptr},
    {"a sticky folder that not anyone may write to", 01775, false, true, "held/link", nullptr},
    {"another user's link to a file not yet made", 01777, false, true, "held/dangling", "held/dangling"},
    {"a chain whose second link is another user's", 01777, false, true, "plain/chain", "held/link"},
    {"a folder on the way that is another user's link", 01777, false, true, "held/folder/victim.txt",
     "held/folder"},
};

TEST_F(KdjTest, ALinkPlantedByAnotherUserInASharedStickyFolderIsNotFollowed) {
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr || !RunAsNobody("/bin/true", {})) {
        GTEST_SKIP() << "needs root, setpriv and the user nobody";
    }
    const std::string prices = File("prices.csv", SixBars);
    int index = 0;
    for (const LinkCase& c : LinkCases) {
        const fs::path folder = Path("case" + std::to_string(index++));
        fs::create_directories(folder / "held");
        fs::create_directories(folder / "plain");
        WriteText(folder / "victim.txt", "root's own\n");
        fs::permissions(folder / "victim.txt", fs::perms::owner_read | fs::perms::owner_write);
        // Made open for the user nobody to plant the links, then given the case's mode.
        fs::permissions(folder / "held", fs::perms::all);
        if (c.FolderIsNobodys) {
            ASSERT_EQ(chown((folder / "held").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        for (const auto& [target, link] : {std::pair{folder / "victim.txt", folder / "held/link"},
                                           std::pair{folder / "new.csv", folder / "held/dangling"},
                                           std::pair{folder, folder / "held/folder"}}) {
            if (c.LinksAreNobodys) {
                ASSERT_EQ(RunAsNobody("/bin/ln", {"-s", target.string(), link.string()})->Status, 0);
            } else {
                fs::create_symlink(target, link);
            }
        }
        fs::create_symlink(folder / "held/link", folder / "plain/chain");
        ASSERT_EQ(chmod((folder / "held").c_str(), c.Mode), 0);

        const std::string out = (folder / c.Out).string();
        const ProgramRun run = RunKdj({"run", prices, "--out", out});
        if (c.RefusedLink == nullptr) {
            EXPECT_EQ(run.Status, 0) << c.What << ": " << run.Err;
            EXPECT_EQ(ReadText(folder / "victim.txt"), SixBarTable) << c.What;
        } else {
            EXPECT_EQ(run.Status, 1) << c.What;
            EXPECT_EQ(run.Err, "kdj: cannot write " + out + ": the link " + (folder / c.RefusedLink).string() +
                                   " is another user's, in a sticky folder that anyone may write to; kdj follows "
                                   "such a link only when it is yours or the folder owner's\n")
                << c.What;
            EXPECT_EQ(ReadText(folder / "victim.txt"), "root's own\n") << c.What;
            EXPECT_FALSE(fs::exists(folder / "new.csv")) << c.What;
        }
        EXPECT_TRUE(fs::is_symlink(folder / "held/link")) << c.What;
        EXPECT_EQ(fs::status(folder / "victim.txt").permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << c.What;
    }
}

}  // namespace
}  // namespace kdj_cli
