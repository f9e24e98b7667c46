/*
 * Checks the list of moves and the making of a skill object from one of its records. The game's
 * own list is loaded and each record instantiated under a level object. The refusals then run on
 * small test files, where a bad list yields no value, a bad template yields null, and both leave
 * exactly one error line. Tests that need those files call UseTestData first, as it moves the
 * asset root away from the game's data.
 */
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "match/fighters/ArenaFixture.h"
#include "match/skills/Skill.h"
#include "match/skills/SkillCatalog.h"

namespace MatchTests {
namespace {

using Game::Scripts::Models::SkillDataObject;
using Game::Scripts::Models::SkillType;
using Game::Scripts::Skills::Skill;
using Game::Scripts::Skills::SkillCatalog;

class SkillCatalogTest : public ArenaFixture {
protected:
    void UseTestData() {
        // Built from this source file's own path, so the data is found whatever directory the
        // tests are started from.
        Engine::Assets::SetRoot(
            std::filesystem::path(__FILE__).parent_path() /
            ".." / "data");
    }

    std::string Errors() const {
        std::string all;
        for (const auto& line : logs.Texts(Engine::LogChannel::Error)) {
            all += line + "\n";
        }
        return all;
    }
};

TEST_F(SkillCatalogTest, TheGamesListHoldsEachMoveOnceAndEachTemplateCarriesItsMove) {
    auto skills = SkillCatalog::Load();
    ASSERT_TRUE(skills.has_value()) << Problems();
    ASSERT_EQ(skills->size(), 7u);
    // A set drops repeats, so seven records with seven distinct types mean each move is there
    // once; a repeated move would leave only six.
    std::set<SkillType> types;
    Engine::GameObject& level = scene().CreateGameObject("Level");
    for (const SkillDataObject& record : *skills) {
        types.insert(record.Type);
        EXPECT_FALSE(record.Icon.empty());
        EXPECT_FALSE(record.ActiveSprite.empty());
        Skill* skill = SkillCatalog::Create(record, &level.GetTransform());
        ASSERT_NE(skill, nullptr) << record.Skill.Path();
        EXPECT_EQ(skill->SkillType(), record.Type);
        // The skill hangs under the transform passed to Create, which is why the level ends up
        // with seven children.
        EXPECT_EQ(skill->GetTransform().Parent(), &level.GetTransform());
    }
    EXPECT_EQ(types.size(), 7u);
    EXPECT_EQ(level.GetTransform().ChildCount(), 7u);
    EXPECT_EQ(Problems(), "");
}

TEST_F(SkillCatalogTest, AListThatIsNotOneOfEachMoveIsRefusedWithOneErrorLine) {
    UseTestData();
    struct Case {
        const char* path;
        const char* error;
    };
    for (const Case& c : {
             Case{"Skills/Twice", "move SpinMaster is listed twice"},
             Case{"Skills/Missing", "move Capoeira is missing"},
             Case{"Skills/NotAList", "expected {\"Skills\": [...]}"},
             Case{"Skills/UnknownTemplate", "Skills/Nowhere"},
             Case{"Skills/UnknownType", "\"Skills[0].Type\": expected one of SpinMaster"},
             Case{"Skills/NoSuchFile", "Skills/NoSuchFile"},
             Case{"../Skills", "Skills"},
         }) {
        // Names the case in the output, since all cases share the same checks.
        SCOPED_TRACE(c.path);
        // Clears the lines of the case before; otherwise the count of one would fail from the
        // second case on.
        logs.Clear();
        EXPECT_FALSE(SkillCatalog::Load(c.path).has_value());
        ASSERT_EQ(logs.Texts(Engine::LogChannel::Error).size(), 1u) << Errors();
        EXPECT_NE(Errors().find("SkillCatalog: "), std::string::npos) << Errors();
        // Only a part of the line is compared, so the wording around it may change. For a file
        // that cannot be used, the path has to appear in it.
        EXPECT_NE(Errors().find(c.error), std::string::npos) << Errors();
    }
}

TEST_F(SkillCatalogTest, ATemplateWithoutTheRecordsMoveIsRefusedAndLeavesNothingBehind) {
    UseTestData();
    // The first pair asks for Chokeslam from the SpinMaster template, the second for SpinMaster
    // from the Plain one. Neither template carries the move its record names.
    for (const auto& [path, type] : {std::pair{"Skills/SpinMaster", SkillType::Chokeslam},
                                     std::pair{"Skills/Plain", SkillType::SpinMaster}}) {
        SCOPED_TRACE(path);
        logs.Clear();
        SkillDataObject record;
        record.Skill = Engine::TemplateRef(path);
        record.Type = type;
        EXPECT_EQ(SkillCatalog::Create(record, nullptr), nullptr);
        EXPECT_EQ(logs.Texts(Engine::LogChannel::Error).size(), 1u) << Errors();
        // Gives the scene a frame to drop the refused object before it is looked up.
        RunFrames(1);
        // The path is a const char*, so one side is made a std::string; comparing two pointers
        // would compare addresses, not text.
        EXPECT_EQ(scene().Find(path == std::string("Skills/Plain") ? "Plain" : "SpinMaster"),
                  nullptr);
    }
}

}  // namespace
}  // namespace MatchTests
