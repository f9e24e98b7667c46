/*
 * Feeds the asset loader faulty files and odd resource paths, and checks that each is refused with
 * a null result and one precise error line. Tests write their own files under a temporary root,
 * then load them by resource path, which is the file name without ".json". A table drives the
 * faults of content and also checks that no object stays in the scene. The tests after it cover
 * prefab chains, retries, paths, file size and nesting, mostly with an accepted input beside the
 * refused one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/TestComponents.h"
#include "engine/core/Scene.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

using Engine::Assets;
using Engine::LogChannel;

// An asset root of files that each test writes.
class AssetErrorsTest : public TestSupport::EngineFixture {
protected:
    // The directory member is already constructed when this body runs, so Root() can be used here.
    // The folder is made before it becomes the asset root.
    AssetErrorsTest() {
        std::filesystem::create_directories(Root());
        Assets::SetRoot(Root());
    }

    // The root is a folder inside the temporary directory rather than the directory itself, which
    // leaves room for files that lie just outside the root.
    std::filesystem::path Root() const { return assetDir.Path() / "root"; }

    // Creates missing parent folders, so "UI/Broken.json" needs no setup, and replaces a file that
    // already exists. Binary mode keeps the byte count equal to the string's length, which the
    // size test depends on. The stream is a temporary, so the file is flushed and closed before
    // the method returns and a load can follow at once.
    void Write(const std::string& path, const std::string& text) const {
        std::filesystem::path file = Root() / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    std::vector<std::string> Errors() const { return logs.Texts(LogChannel::Error); }

    TestSupport::TempDir assetDir;
};

// One object "Level" whose child "Arena" carries a component with these fields.
std::string Arena(const std::string& type, const std::string& fields) {
    // Both arguments are spliced in without escaping, so fields must itself be JSON text.
    // "Test.Nope" with "{}" gives a components entry of {"type": "Test.Nope", "fields": {}}. The
    // quotes around the type are the last and first characters of the two raw strings.
    return R"({"name": "Level", "children": [{"name": "Arena", "components": [{"type": ")" + type +
           R"(", "fields": )" + fields + "}]}]}";
}
std::string FighterFields(const std::string& fields) {
    return Arena("Test.Fighter", fields);
}

// The file paths are relative to the asset root, and "Level.json" is the one that gets loaded. An
// empty list leaves the root empty. Every expected fragment must occur in the error line, in
// whatever order.
struct AssetErrorCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> expected;  // fragments of the one error line
};

// Has to stay above the table: constants in one file are initialised in the order they are
// defined, and the table's entries read this string while they are built.
const std::string kArena = "object \"Level/Arena\": component \"Test.Fighter\": ";

// Misspelt keys such as "_playerHelth", "Dealy" and "chidren" are the input under test and must
// stay misspelt. The out-of-range numbers are valid JSON that the field cannot hold: 3000000000 is
// above the 32-bit maximum of 2147483647, and 1e300 is above a float's limit of about 3.4e38. List
// elements are counted from 0, so the bad second batch is "_batches[1].Delay". A fault inside a
// prefab is reported through the field that names the prefab, so that one line carries both file
// names.
const std::vector<AssetErrorCase> kAssetErrorCases = {
    {"missing file", {}, {"Level.json", "no such asset"}},
    {"not JSON", {{"Level.json", R"({"name": "Level",)"}}, {"Level.json", "is not JSON"}},
    {"top is not an object", {{"Level.json", "[1]"}}, {"must hold an object, not an array"}},
    {"unknown component type",
     {{"Level.json", Arena("Test.Nope", "{}")}},
     {"Level.json", "object \"Level/Arena\": component \"Test.Nope\": unknown component type"}},
    {"unknown field",
     {{"Level.json", FighterFields(R"({"_playerHelth": 1})")}},
     {"Level.json", kArena + "field \"_playerHelth\": unknown field"}},
    {"string for an integer",
     {{"Level.json", FighterFields(R"({"_playerHealth": "lots"})")}},
     {kArena + "field \"_playerHealth\": expected an integer, got a string"}},
    {"integer out of range",
     {{"Level.json", FighterFields(R"({"_playerHealth": 3000000000})")}},
     {"field \"_playerHealth\": integer 3000000000 is out of range"}},
    {"negative unsigned",
     {{"Level.json", FighterFields(R"({"_rounds": -1})")}},
     {"field \"_rounds\": expected an integer of 0 or more"}},
    {"float out of range",
     {{"Level.json", FighterFields(R"({"CrossfadeIn": 1e300})")}},
     {"field \"CrossfadeIn\": the number is out of range"}},
    {"unknown enum name",
     {{"Level.json", FighterFields(R"({"_move": "Uppercut"})")}},
     {"field \"_move\": expected one of SpinMaster, PunchMachine, Chokeslam, got a string"}},
    {"bad colour",
     {{"Level.json", FighterFields(R"({"_tint": "#GG0000"})")}},
     {"field \"_tint\": expected a colour"}},
    {"vector of two for three",
     {{"Level.json", FighterFields(R"({"_mark": [1, 2]})")}},
     {"field \"_mark\": expected an array of 3 numbers, got an array of 2"}},
    {"zero quaternion",
     {{"Level.json", FighterFields(R"({"_turn": [0, 0, 0, 0]})")}},
     {"field \"_turn\": a quaternion of length 0"}},
    {"record member of the wrong type",
     {{"Level.json", FighterFields(R"({"_batches": [{"Delay": 1}, {"Delay": "soon"}]})")}},
     {kArena + "field \"_batches[1].Delay\": expected a number"}},
    {"unknown record member",
     {{"Level.json", FighterFields(R"({"_batches": [{"Dealy": 1}]})")}},
     {"field \"_batches[0].Dealy\": unknown field"}},
    {"reference to no object",
     {{"Level.json", FighterFields(R"({"_opponent": "Level/Nobody"})")}},
     {kArena + "field \"_opponent\": \"Level/Nobody\" names no object in this file"}},
    {"reference to no id",
     {{"Level.json", FighterFields(R"({"_rival": "#ghost"})")}},
     {"field \"_rival\": \"#ghost\" names no object"}},
    {"reference to a shared path",
     {{"Level.json",
       R"({"name": "Level", "components": [{"type": "Test.Fighter", "fields": {"_opponent": "Level/Twin"}}],
           "children": [{"name": "Twin"}, {"name": "Twin"}]})"}},
     {"object \"Level\"", "field \"_opponent\"", "names several objects"}},
    {"reference to an object without the component",
     {{"Level.json", FighterFields(R"({"_rival": "Level"})")}},
     {"field \"_rival\": object \"Level\" has no Test.Fighter"}},
    {"base-type reference to an object without it",
     {{"Level.json",
       R"({"name": "Level", "components": [{"type": "Test.Banner", "fields": {"_sibling": "Level/Arena"}}],
           "children": [{"name": "Arena", "components": [{"type": "Test.Fighter"}]}]})"}},
     {"component \"Test.Banner\": field \"_sibling\": object \"Level/Arena\" has no Test.Marker"}},
    {"rect reference to a 3D object",
     {{"Level.json", FighterFields(R"({"_healthBar": "Level"})")}},
     {"field \"_healthBar\": object \"Level\" is not a screen element"}},
    {"reference of the wrong type",
     {{"Level.json", FighterFields(R"({"_opponent": 5})")}},
     {"field \"_opponent\": expected an object path"}},
    {"missing prefab",
     {{"Level.json", FighterFields(R"({"_skillButtonPrefab": "UI/Missing"})")}},
     {kArena + "field \"_skillButtonPrefab\": template \"UI/Missing\" does not load: "
               "UI/Missing.json: no such asset"}},
    {"broken prefab",
     {{"Level.json", FighterFields(R"({"_skillButtonPrefab": "UI/Broken"})")},
      {"UI/Broken.json", Arena("Test.Marker", R"({"_x": 1})")}},
     {"Level.json", "field \"_skillButtonPrefab\"", "UI/Broken.json",
      "component \"Test.Marker\": field \"_x\": unknown field"}},
    {"missing sprite",
     {{"Level.json", FighterFields(R"({"_sprite": "Sprites/none.png"})")}},
     {"field \"_sprite\": file \"Sprites/none.png\": no such asset"}},
    {"sprite outside the root",
     {{"Level.json", FighterFields(R"({"_sprite": "../secret.png"})")}},
     {"field \"_sprite\"", "refused: a \"..\" segment"}},
    {"dictionary arrays of different lengths",
     {{"Level.json", FighterFields(R"({"Variations": {"m_keys": ["a"], "m_values": []}})")}},
     {"field \"Variations\": m_keys and m_values differ in length"}},
    {"dictionary value naming no object",
     {{"Level.json",
       FighterFields(R"({"Variations": {"m_keys": ["a"], "m_values": ["Level/None"]}})")}},
     {"field \"Variations.m_values[0]\": \"Level/None\" names no object"}},
    {"unknown object key",
     {{"Level.json", R"({"name": "Level", "chidren": []})"}},
     {"object \"Level\": field \"chidren\": unknown object key"}},
    {"persistent child",
     {{"Level.json", R"({"name": "Level", "children": [{"name": "A", "persistent": true}]})"}},
     {"object \"Level/A\": field \"persistent\": only a root object"}},
    {"id used twice",
     {{"Level.json", R"({"name": "Level", "id": "x", "children": [{"name": "A", "id": "x"}]})"}},
     {"object \"Level/A\": field \"id\": the id \"x\" is used twice"}},
    {"name with a slash",
     {{"Level.json", R"({"name": "Level", "children": [{"name": "A/B"}]})"}},
     {"field \"name\": expected a non-empty string without \"/\""}},
    {"position of the wrong type",
     {{"Level.json", R"({"name": "Level", "position": "here"})"}},
     {"object \"Level\": field \"position\": expected an array of 3 numbers, got a string"}},
    {"unknown rect key",
     {{"Level.json", R"({"name": "Level", "rect": {"anchor": [0, 0]}})"}},
     {"object \"Level\": field \"rect.anchor\": unknown rect key"}},
    {"components not a list",
     {{"Level.json", R"({"name": "Level", "components": {}})"}},
     {"field \"components\": expected an array"}},
    {"enabled not a flag",
     {{"Level.json",
       R"({"name": "Level", "components": [{"type": "Test.Marker", "enabled": "yes"}]})"}},
     {"component \"Test.Marker\": field \"enabled\": expected true or false"}},
    {"fields not an object",
     {{"Level.json",
       R"({"name": "Level", "components": [{"type": "Test.Marker", "fields": [1]}]})"}},
     {"component \"Test.Marker\": field \"fields\": expected an object"}},
    {"roots beside other keys",
     {{"Level.json", R"({"roots": [{"name": "A"}], "name": "B"})"}},
     {"Level.json", "holds only \"roots\""}},
};

TEST_F(AssetErrorsTest, EachFaultIsOneErrorLineNamingFileObjectAndFieldAndLeavesNothingBehind) {
    for (const auto& c : kAssetErrorCases) {
        SCOPED_TRACE(c.what);
        // Files of the previous case would otherwise remain, and a leftover Level.json would spoil
        // the "missing file" case.
        std::filesystem::remove_all(Root());
        std::filesystem::create_directories(Root());
        for (const auto& [path, text] : c.files) {
            Write(path, text);
        }
        logs.Clear();
        EXPECT_EQ(Assets::Load("Level"), nullptr);
        std::vector<std::string> errors = Errors();
        // A wrong count leaves the whole test, because errors[0] is read next. The remaining cases
        // then do not run, and the trace names the one that stopped it.
        ASSERT_EQ(errors.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // check.
        EXPECT_EQ(errors[0].rfind("Assets: ", 0), 0u) << errors[0];
        for (const auto& fragment : c.expected) {
            EXPECT_NE(errors[0].find(fragment), std::string::npos)
                << "missing: " << fragment << "\nin: " << errors[0];
        }

        // The same bad file is tried again through the two calls that would add objects. Each must
        // fail afresh and log its own line, hence two errors, and the object count taken
        // beforehand must not move.
        logs.Clear();
        size_t objects = scene().ObjectCount();
        EXPECT_EQ(Assets::Instantiate("Level"), nullptr);
        EXPECT_FALSE(Assets::LoadScene("Level"));
        EXPECT_EQ(scene().ObjectCount(), objects);
        EXPECT_EQ(Errors().size(), 2u);
    }
}

// T0 to T39 each name the next template and T40 names none, so loading T0 would have to follow 41
// of them, past the 32 in the message. However deep the chain breaks, a single error comes out.
// T20 lies on that failed chain, so its later success shows that the refusal is not remembered for
// the templates further down.
TEST_F(AssetErrorsTest, AChainOfTemplatesNamingTemplatesIsBounded) {
    for (int i = 0; i < 40; ++i) {
        // For i = 0 the fields are {"_skillButtonPrefab": "T1"}; the closing quote and brace come
        // from the last literal.
        Write(
            "T" + std::to_string(i) + ".json",
            Arena("Test.Fighter", R"({"_skillButtonPrefab": "T)" + std::to_string(i + 1) + "\"}"));
    }
    Write("T40.json", R"({"name": "End"})");
    EXPECT_EQ(Assets::Load("T0"), nullptr);
    std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("templates name each other more than 32 deep"), std::string::npos);
    EXPECT_NE(Assets::Load("T20"), nullptr);  // a chain of 21
}

// The asset root is not set again between the two loads, so this passes only if a failed load
// leaves nothing in the cache.
TEST_F(AssetErrorsTest, AMendedFileLoadsOnTheNextTry) {
    Write("Level.json", FighterFields(R"({"_playerHealth": "lots"})"));
    EXPECT_EQ(Assets::Load("Level"), nullptr);
    Write("Level.json", FighterFields(R"({"_playerHealth": 7})"));
    EXPECT_NE(Assets::Load("Level"), nullptr);
}

TEST_F(AssetErrorsTest, HostileResourcePathsAreRefused) {
    Write("ok.json", R"({"name": "Ok"})");
    Write("sub/ok.json", R"({"name": "SubOk"})");
    { std::ofstream(assetDir.Path() / "outside.json") << R"({"name": "Outside"})"; }
    // A relative link target is resolved from the link's own folder, so this one reaches the
    // outside.json that was just written beside the root. The target exists, which means a refusal
    // comes from leaving the root and not from a missing file.
    std::filesystem::create_symlink("../outside.json", Root() / "link.json");
    std::filesystem::create_symlink("ok.json", Root() / "alias.json");
    // The loader appends ".json" to the resource path, so the folder and the pipe need that ending
    // to be reached as "dir" and "pipe".
    std::filesystem::create_directories(Root() / "dir.json");
    // Opening a pipe for reading blocks until someone writes to it, so a loader that opened it
    // before checking the file type would hang here.
    ASSERT_EQ(mkfifo((Root() / "pipe.json").c_str(), 0600), 0);

    // These loads prove the setup first. The refusals below then cannot be put down to files that
    // were never written.
    ASSERT_NE(Assets::Load("ok"), nullptr);
    ASSERT_NE(Assets::Load("sub/ok"), nullptr);
    ASSERT_NE(Assets::Load("alias"), nullptr);  // a link that stays inside is fine
    ASSERT_TRUE(Errors().empty());

    // Several refused paths would reach a real file if they were followed: the absolute path to
    // "ok", "sub/../ok", "./ok" and "sub//ok". They are turned down for their spelling alone. The
    // string with a zero byte is given its length of 4, since a plain literal would end at "ok".
    // Control characters appear in the message as \x00 and \x0a, so a newline in a path cannot
    // begin a log line of its own. The 600 letters exceed the 512 in the message.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "refused: an empty resource path"},
        {"/etc/passwd", "refused: an absolute path"},
        {(Root() / "ok").string(), "refused: an absolute path"},
        {"../outside", "refused: a \"..\" segment"},
        {"sub/../ok", "refused: a \"..\" segment"},
        {"./ok", "refused: a \".\" segment"},
        {"sub//ok", "refused: an empty segment"},
        {"sub/", "refused: an empty segment"},
        {"sub\\ok", "refused: a backslash"},
        {std::string("ok\0x", 4), "ok\\x00x.json: refused: a control character"},
        {"ok\nerror: forged", "ok\\x0aerror: forged.json: refused: a control character"},
        {std::string(600, 'a'), "refused: a resource path longer than 512"},
        {"link", "refused: the resource path leads out of the asset root"},
        {"dir", "not a regular file"},
        {"pipe", "not a regular file"},
        {"nothing", "no such asset"},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        logs.Clear();
        EXPECT_EQ(Assets::Load(path), nullptr);
        std::vector<std::string> errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(expected), std::string::npos) << errors[0];
    }
}

TEST_F(AssetErrorsTest, FilesOverFourMebibytesAreRefusedBeforeParsing) {
    std::string object = R"({"name": "Big"})";
    size_t limit = 4 * 1024 * 1024;
    // The object is 15 bytes long, so 4194289 spaces bring the file to exactly 4194304 bytes, and
    // the next file is one byte longer. Blanks after the value are legal JSON, so only the size
    // can make the two results differ. The limit itself is still accepted.
    Write("fits.json", object + std::string(limit - object.size(), ' '));
    Write("big.json", object + std::string(limit - object.size() + 1, ' '));
    EXPECT_NE(Assets::Load("fits"), nullptr);
    EXPECT_EQ(Assets::Load("big"), nullptr);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("big.json: is larger than 4 MiB"), std::string::npos);
}

TEST_F(AssetErrorsTest, DeeplyNestedFilesAreRefused) {
    // The brackets balance, so depth is the only fault. At 100000 levels, a parser that recurses
    // without a bound could exhaust its stack.
    std::string deepValue = std::string(100000, '[') + std::string(100000, ']');
    Write("deep-value.json", FighterFields(R"({"_levels": )" + deepValue + "}"));
    std::string deepTree = R"({"name": "Level")";
    for (int i = 0; i < 40; ++i) {
        // Each round opens an array and an object and leaves both open, adding two levels of
        // nesting. With the outer object that makes 2 * 40 + 1 = 81, above the limit of 64,
        // although the tree is only 41 objects deep.
        deepTree += R"(, "children": [{"name": "N")";
    }
    // Closes one object and its array per round, from the innermost outwards; the brace after the
    // loop closes "Level".
    for (int i = 0; i < 40; ++i) {
        deepTree += "}]";
    }
    deepTree += "}";
    Write("deep-tree.json", deepTree);

    EXPECT_EQ(Assets::Load("deep-value"), nullptr);
    EXPECT_EQ(Assets::Load("deep-tree"), nullptr);
    std::vector<std::string> errors = Errors();
    // Errors are logged in the order of the loads, so the first line belongs to the deep value and
    // the second to the deep tree.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("deep-value.json: is not JSON, or nests deeper than 64"),
              std::string::npos);
    EXPECT_NE(errors[1].find("deep-tree.json: is not JSON, or nests deeper than 64"),
              std::string::npos);
}

}  // namespace
