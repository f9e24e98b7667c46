/*
 * Tests the sprite atlas from recipe text to packed pixels. JSON recipes are baked into one shared
 * image, and the tests then look regions up by path, read pixels back out of the image and count
 * captured error lines. One test bakes the game's own recipes; the others point the shared asset
 * root at a temporary folder and write their recipes there before baking. A recipe is asked for
 * under its path below the root, with .png in place of .json. The log capture starts before the
 * bake whose lines it must see. The last two tests go through a cache folder and check when the
 * kept file is reused, replaced or not written.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/backends/gl/atlas/SpriteAtlas.h"
#include "engine/log/LogCapture.h"
#include "support/TempDir.h"

namespace {

using Engine::Assets;
using Engine::LogCapture;
using Engine::LogChannel;
using Engine::Render::Bitmap;
using Engine::Render::SpriteAtlas;

// One pixel of a sprite, (x, y) from its bottom left as recipes count.
glm::ivec4 PixelAt(const SpriteAtlas& atlas, const SpriteAtlas::Region& region, int x, int y) {
    // Region corners are fractions of the image, so they are scaled back to pixels and rounded by
    // adding a half before the cast cuts the rest off: a corner that comes out as 2.9999 still
    // gives column 3. Image rows run downwards while y runs up, hence the flip: in a sprite 32
    // high, y = 0 reads row top + 31 and y = 31 reads row top.
    const Bitmap& image = atlas.Image();
    const int left = static_cast<int>(region.uvMin.x * static_cast<float>(image.width) + 0.5f);
    const int top = static_cast<int>(region.uvMin.y * static_cast<float>(image.height) + 0.5f);
    const uint8_t* p = image.Row(top + region.pixelSize.y - 1 - y) + (left + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// With premultiplied alpha a colour channel can't exceed its pixel's alpha: half-transparent
// orange is (128, 64, 0, 128), while (255, 128, 0, 128) counts as a fault. The two assertions come
// first because the loop reads four bytes at a time and would run past a buffer whose length is no
// multiple of four. They end this helper, not the test that calls it.
void ExpectPremultiplied(const Bitmap& image) {
    ASSERT_EQ(image.channels, 4);
    ASSERT_EQ(image.pixels.size(), static_cast<size_t>(image.width) * image.height * 4);
    // Faults are added up and reported once at the end, so a wrongly blended image gives a single
    // failure with a count instead of one per pixel.
    size_t faults = 0;
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        const uint8_t alpha = image.pixels[i + 3];
        faults +=
            image.pixels[i] > alpha || image.pixels[i + 1] > alpha || image.pixels[i + 2] > alpha;
    }
    EXPECT_EQ(faults, 0u) << "pixels with a colour channel above their alpha";
}

// Sprites named by the screens and the move list.
const std::vector<std::string> kGameSprites = {
    "Sprites/Coin.png",
    "Sprites/UI/Coin.png",
    "Sprites/UI/SkillButtonRed.png",
    "Sprites/UI/SkillButtonOrange.png",
    "Sprites/UI/SkillButtonPurple.png",
    "Sprites/UI/Hand.png",
    "Sprites/UI/BarFrame.png",
    "Sprites/Skills/SpinMasterIcon.png",
    "Sprites/Skills/SpinMasterActive.png",
    "Sprites/Skills/CapoeiraIcon.png",
    "Sprites/Skills/CapoeiraActive.png",
    "Sprites/Skills/PunchMachineIcon.png",
    "Sprites/Skills/PunchMachineActive.png",
    "Sprites/Skills/FlyingChickIcon.png",
    "Sprites/Skills/FlyingChickActive.png",
    "Sprites/Skills/BillBongIcon.png",
    "Sprites/Skills/BillBongActive.png",
    "Sprites/Skills/LastRideIcon.png",
    "Sprites/Skills/LastRideActive.png",
    "Sprites/Skills/ChokeslamIcon.png",
    "Sprites/Skills/ChokeslamActive.png",
};

TEST(SpriteAtlasTest, EveryRecipeOfTheGameBakesIntoTheImage) {
    LogCapture logs;
    auto atlas = SpriteAtlas::BakeAll();
    ASSERT_NE(atlas, nullptr);
    // The streamed front() is evaluated only when the expectation fails, which is when the list
    // has an entry, so it is not called on an empty list.
    EXPECT_TRUE(logs.Texts(LogChannel::Error).empty()) << logs.Texts(LogChannel::Error).front();

    // Sprite names are rebuilt from the files on disk: root/Sprites/UI/Coin.json becomes
    // Sprites/UI/Coin.png. generic_string keeps forward slashes on every platform, which the
    // comparison with the list above and the lookups below depend on.
    std::vector<std::string> recipes;
    const auto root = Assets::Root();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "Sprites")) {
        if (entry.path().extension() == ".json") {
            recipes.push_back(
                entry.path().lexically_relative(root).replace_extension(".png").generic_string());
        }
    }
    // The loop over recipes further down covers just what is on disk, so a deleted or renamed
    // recipe would pass unnoticed there. This check catches it from the side of the names the game
    // uses.
    for (const std::string& name : kGameSprites) {
        EXPECT_NE(std::find(recipes.begin(), recipes.end(), name), recipes.end()) << name;
    }
    // Misses are asked for twice too, so that an answer remembered from the first ask must still
    // be a miss on the second. A default handle, which names no sprite, has to give null as well.
    for (int ask = 0; ask < 2; ++ask) {
        EXPECT_EQ(atlas->Find(Engine::Ui::SpriteHandle::Of("Sprites/UI/NoSuchSprite.png")),
                  nullptr);
        EXPECT_EQ(atlas->Find(Engine::Ui::SpriteHandle()), nullptr);
    }
    for (const std::string& name : recipes) {
        SCOPED_TRACE(name);
        // This lookup by path gives the reference pointer. The handle lookups below are compared
        // with it by address, so both ways must lead to the same region object and not merely to
        // equal values.
        const SpriteAtlas::Region* region = atlas->Find(name);
        ASSERT_NE(region, nullptr);
        // Frames ask by handle; the first ask looks the path up, later ones remember it.
        for (int ask = 0; ask < 2; ++ask) {
            EXPECT_EQ(atlas->Find(Engine::Ui::SpriteHandle::Of(name)), region);
        }
        // The recipe is parsed again here so that the expected size comes from the file itself and
        // not from the atlas under test.
        std::ifstream file(root / std::filesystem::path(name).replace_extension(".json"));
        const auto recipe = nlohmann::json::parse(file);
        EXPECT_EQ(region->pixelSize, glm::ivec2(recipe["size"][0], recipe["size"][1]));
        EXPECT_LT(region->uvMin.x, region->uvMax.x);
        EXPECT_LT(region->uvMin.y, region->uvMax.y);
        // Counts pixels that are at least partly opaque. More than a tenth must be, with the
        // division rounding down: a 32 by 32 sprite has 1024 pixels, the bound is 102, and 103
        // drawn pixels pass.
        int drawn = 0;
        for (int y = 0; y < region->pixelSize.y; ++y) {
            for (int x = 0; x < region->pixelSize.x; ++x) {
                drawn += PixelAt(*atlas, *region, x, y).a > 0;
            }
        }
        EXPECT_GT(drawn, region->pixelSize.x * region->pixelSize.y / 10) << "nearly empty";
    }
    // A lookup needs the full name: an unknown path misses, and so does a known one without its
    // extension.
    EXPECT_EQ(atlas->Find("Sprites/UI/Nothing.png"), nullptr);
    EXPECT_EQ(atlas->Find("Sprites/UI/Coin"), nullptr);
    ExpectPremultiplied(atlas->Image());
}

// Gives each test its own empty asset root. The root is shared by whatever runs in the process, so
// the earlier one is saved before the switch and put back in TearDown. The temporary folder is a
// member and outlives TearDown, so the root has stopped pointing at it by the time it is
// destroyed.
class SpriteRecipeTest : public testing::Test {
protected:
    void SetUp() override {
        _previousRoot = Assets::Root();
        Assets::SetRoot(dir.Path());
        std::filesystem::create_directories(dir.Path() / "Sprites");
    }
    void TearDown() override { Assets::SetRoot(_previousRoot); }

    // The name may contain folders, as in "UI/Dot", and the missing ones are created. Writing the
    // same name again replaces the old text, which the cache test uses to edit a recipe.
    void Write(const std::string& name, const std::string& text) {
        const auto file = dir.Path() / "Sprites" / (name + ".json");
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // a bake that follows reads the whole text.
        std::ofstream(file) << text;
    }

    TestSupport::TempDir dir;

private:
    std::filesystem::path _previousRoot;
};

struct Probe {
    int x;
    int y;
    glm::ivec4 rgba;  // premultiplied
};

// The shapes text is the inside of a JSON list, one or more shape objects joined by commas; the
// test adds the brackets and a 32 by 32 size. The name doubles as the file name, so it must differ
// between cases or one recipe overwrites another.
struct PaintCase {
    std::string name;
    std::string shapes;
    std::vector<Probe> probes;
};

TEST_F(SpriteRecipeTest, ShapesPaintTheirColourInsideAndNothingOutside) {
    // Probes sit well inside or outside an edge, so antialiasing doesn't blur them. HalfAlpha has
    // alpha 0x80 = 128, so premultiplying gives 255 * 128 / 255 = 128 and 128 * 128 / 255 = 64.
    // Outline reaches 8 + 4 = 12 from the centre: row 26 lies in the ring, row 30 beyond it. The
    // gradient ends at 31.5 and 0.5, the middles of the outermost rows, so those show the pure
    // colours. In the last case (25, 25) lies on the line that would close the path, so it also
    // shows that paths stay open.
    const std::vector<PaintCase> cases = {
        {"Circle",
         R"({"shape": "circle", "center": [16, 16], "radius": 10, "color": "#FF8000"})",
         {{16, 16, {255, 128, 0, 255}}, {0, 0, {0, 0, 0, 0}}, {31, 31, {0, 0, 0, 0}}}},
        {"HalfAlpha",
         R"({"shape": "circle", "center": [16, 16], "radius": 10, "color": "#FF800080"})",
         {{16, 16, {128, 64, 0, 128}}}},
        // y runs up: a box across the lower half leaves the top empty.
        {"LowerBox",
         R"({"shape": "box", "center": [16, 4], "size": [32, 8], "color": "#00FF00"})",
         {{16, 2, {0, 255, 0, 255}}, {16, 28, {0, 0, 0, 0}}}},
        {"Outline",
         R"({"shape": "circle", "center": [16, 16], "radius": 8, "color": "#FFFFFF",
             "outline": {"width": 4, "color": "#0000FF"}})",
         {{16, 16, {255, 255, 255, 255}}, {16, 26, {0, 0, 255, 255}}, {16, 30, {0, 0, 0, 0}}}},
        {"Erase",
         R"({"shape": "box", "center": [16, 16], "size": [32, 32], "color": "#FF0000"},
            {"shape": "circle", "center": [16, 16], "radius": 6, "color": "#FFFFFF", "erase": true})",
         {{16, 16, {0, 0, 0, 0}}, {2, 2, {255, 0, 0, 255}}}},
        {"Gradient",
         R"({"shape": "box", "center": [16, 16], "size": [32, 32], "color": "#FF0000",
             "gradient": {"color": "#0000FF", "from": [0, 31.5], "to": [0, 0.5]}})",
         {{16, 31, {255, 0, 0, 255}}, {16, 0, {0, 0, 255, 255}}}},
        {"ShadowUnder",
         R"({"shape": "circle", "center": [16, 20], "radius": 6, "color": "#FFFFFF",
             "shadow": {"offset": [0, -10], "blur": 1, "color": "#000000"}})",
         {{16, 20, {255, 255, 255, 255}}, {16, 8, {0, 0, 0, 255}}, {2, 28, {0, 0, 0, 0}}}},
        {"ArcSweep",
         R"({"shape": "arc", "center": [16, 16], "radius": 10, "width": 4, "start": 0, "sweep": 180,
             "color": "#FFFFFF"})",
         {{16, 26, {255, 255, 255, 255}}, {16, 6, {0, 0, 0, 0}}, {16, 16, {0, 0, 0, 0}}}},
        {"Star",
         R"({"shape": "star", "center": [16, 16], "radius": 14, "inner": 6, "points": 5,
             "color": "#FFFFFF"})",
         {{16, 16, {255, 255, 255, 255}}, {15, 25, {255, 255, 255, 255}}, {1, 30, {0, 0, 0, 0}}}},
        {"PathAndPolygon",
         R"({"shape": "polygon", "points": [[0, 0], [12, 0], [0, 12]], "color": "#FFFFFF"},
            {"shape": "path", "points": [[20, 30], [30, 30], [30, 20]], "width": 2, "color": "#FF0000"})",
         {{3, 3, {255, 255, 255, 255}},
          {10, 10, {0, 0, 0, 0}},
          {25, 30, {255, 0, 0, 255}},
          {25, 25, {0, 0, 0, 0}}}},
    };
    // Every recipe is written before the one bake, so the cases share an image and a region placed
    // wrongly would show a neighbour's pixels.
    for (const PaintCase& c : cases) {
        Write(c.name, R"({"size": [32, 32], "shapes": [)" + c.shapes + "]}");
    }
    LogCapture logs;
    auto atlas = SpriteAtlas::BakeAll();
    EXPECT_TRUE(logs.Texts(LogChannel::Error).empty());
    for (const PaintCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SpriteAtlas::Region* region = atlas->Find("Sprites/" + c.name + ".png");
        ASSERT_NE(region, nullptr);
        for (const Probe& probe : c.probes) {
            const glm::ivec4 pixel = PixelAt(*atlas, *region, probe.x, probe.y);
            for (int k = 0; k < 4; ++k) {
                // Two steps out of 255 are allowed for rounding in blending and premultiplying.
                EXPECT_NEAR(pixel[k], probe.rgba[k], 2)
                    << "(" << probe.x << ", " << probe.y << ") channel " << k;
            }
        }
    }
    ExpectPremultiplied(atlas->Image());
}

TEST_F(SpriteRecipeTest, ABadRecipeIsLeftOutWithOneLineAndTheOthersBake) {
    const std::string circle =
        R"({"shape": "circle", "center": [8, 8], "radius": 4, "color": "#FFFFFF"})";
    // Wraps shape text into a full recipe. The size is passed as text too, so that a case can give
    // one that is out of range or not whole.
    const auto recipe = [](const std::string& shapes, const std::string& size = "[16, 16]") {
        return R"({"size": )" + size + R"(, "shapes": [)" + shapes + "]}";
    };
    // One circle and 64 more make 65 shapes, one above the limit of 64.
    std::string manyShapes = circle;
    for (int i = 0; i < 64; ++i) {
        manyShapes += "," + circle;
    }
    // One point and 40 more make 41, above the limit of 32.
    std::string manyPoints = "[0, 0]";
    for (int i = 0; i < 40; ++i) {
        manyPoints += ", [1, 1]";
    }
    // The reason is a fragment that the recipe's error line must contain. For a bad field it
    // starts with the path to it, such as shapes[1].color for the second shape.
    struct Case {
        std::string name;
        std::string text;
        std::string reason;
    };
    // Each recipe is meant to break one rule, so that the reason is unambiguous. Huge is a valid
    // recipe followed by 70 KiB of spaces, which JSON permits, so nothing but its length can
    // reject it. BadColour puts a good circle first to prove that the index in the message counts
    // from 0 and names the right shape.
    const std::vector<Case> cases = {
        {"NotJson", "{\"size\": [16, 16], \"shapes\": [", "is not JSON"},
        {"Deep", std::string(200, '[') + std::string(200, ']'), "nests deeper"},
        {"Huge", recipe(circle) + std::string(70 * 1024, ' '), "is larger than 64 KiB"},
        {"NotAnObject", "[1, 2]", "expected an object"},
        {"NoShapes", recipe(""), "shapes: expected a list of 1 to 64 shapes"},
        {"TooManyShapes", recipe(manyShapes), "shapes: expected a list of 1 to 64 shapes"},
        {"HugeSize", recipe(circle, "[100000, 16]"),
         "size: expected [width, height] in whole pixels from 1 to 256"},
        {"FractionalSize", recipe(circle, "[16.5, 16]"),
         "size: expected [width, height] in whole pixels"},
        {"UnknownShape", recipe(R"({"shape": "blob", "color": "#FFFFFF"})"), "shapes[0].shape"},
        {"NegativeRadius",
         recipe(R"({"shape": "circle", "center": [8, 8], "radius": -4, "color": "#FFFFFF"})"),
         "shapes[0].radius: expected a number from 0 to 1024"},
        {"BadColour",
         recipe(circle + R"(, {"shape": "circle", "center": [8, 8], "radius": 4, "color": "red"})"),
         "shapes[1].color: expected a colour"},
        {"MissingCentre", recipe(R"({"shape": "circle", "radius": 4, "color": "#FFFFFF"})"),
         "shapes[0].center: is missing"},
        {"MisspeltField",
         recipe(R"({"shape": "circle", "centre": [8, 8], "radius": 4, "color": "#FFFFFF"})"),
         "shapes[0].centre: is not a field"},
        {"TooManyPoints",
         recipe(R"({"shape": "polygon", "points": [)" + manyPoints + R"(], "color": "#FFFFFF"})"),
         "shapes[0].points: expected a list of 3 to 32 points"},
        {"FarPoint",
         recipe(
             R"({"shape": "segment", "from": [0, 0], "to": [1e30, 0], "width": 2, "color": "#FFFFFF"})"),
         "shapes[0].to"},
        {"BadOutline",
         recipe(R"({"shape": "circle", "center": [8, 8], "radius": 4, "color": "#FFFFFF",
                    "outline": {"width": "wide", "color": "#000000"}})"),
         "shapes[0].outline.width"},
    };
    // The good recipe is baked together with the bad ones, to show that a rejected neighbour
    // doesn't stop it.
    Write("Good", recipe(circle));
    for (const Case& c : cases) {
        Write("Bad/" + c.name, c.text);
    }
    // A link out of the asset root is refused, however good what it leads to.
    TestSupport::TempDir outside;
    std::ofstream(outside.Path() / "Outside.json") << recipe(circle);
    std::filesystem::create_symlink(outside.Path() / "Outside.json",
                                    dir.Path() / "Sprites" / "Escape.json");

    LogCapture logs;
    auto atlas = SpriteAtlas::BakeAll();
    ASSERT_NE(atlas, nullptr);
    EXPECT_NE(atlas->Find("Sprites/Good.png"), nullptr);
    EXPECT_EQ(atlas->Find("Sprites/Escape.png"), nullptr);
    EXPECT_EQ(logs.Count(LogChannel::Error, "Sprites/Escape.json: "), 1u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(atlas->Find("Sprites/Bad/" + c.name + ".png"), nullptr);
        const std::string line = "Sprites/Bad/" + c.name + ".json: ";
        EXPECT_EQ(logs.Count(LogChannel::Error, line), 1u);
        EXPECT_TRUE(logs.Contains(LogChannel::Error, line)) << "no line naming it";
        // Looks for the reason only in the line that names this recipe, since another recipe's
        // line may hold the same words. The count above has already required that there is one, so
        // this loop can't pass by finding nothing.
        for (const std::string& text : logs.Texts(LogChannel::Error)) {
            if (text.find(line) != std::string::npos) {
                EXPECT_NE(text.find(c.reason), std::string::npos) << text;
            }
        }
    }
    // One line for each bad recipe and one for the link: 16 + 1 = 17. A line about the good
    // recipe, or a second one about a bad recipe, would break the sum.
    EXPECT_EQ(logs.Texts(LogChannel::Error).size(), cases.size() + 1);
}

// Eighty opaque squares of 256 by 256 are more than the image may hold at its greatest height of
// 4096. Which ones get a place is left open; the test asks only that a sprite is either found with
// no error line or missing with exactly one.
TEST_F(SpriteRecipeTest, SpritesPastTheImageBoundAreLeftOutOneLineEach) {
    constexpr int kRecipes = 80;
    for (int i = 0; i < kRecipes; ++i) {
        Write(fmt::format("Big/{:02}", i),
              R"({"size": [256, 256], "shapes": [{"shape": "box", "center": [128, 128],
                  "size": [256, 256], "color": "#FFFFFF"}]})");
    }
    LogCapture logs;
    auto atlas = SpriteAtlas::BakeAll();
    ASSERT_NE(atlas, nullptr);
    EXPECT_LE(atlas->Image().height, 4096);
    int placed = 0;
    for (int i = 0; i < kRecipes; ++i) {
        const std::string name = fmt::format("Sprites/Big/{:02}", i);
        const bool found = atlas->Find(name + ".png") != nullptr;
        placed += found;
        EXPECT_EQ(logs.Count(LogChannel::Error, name + ".json: does not fit"), found ? 0u : 1u)
            << name;
    }
    // Some must fit and some must not, or one side of the check in the loop would have gone
    // untested.
    EXPECT_GT(placed, 0);
    EXPECT_LT(placed, kRecipes);
}

}  // namespace

// The kept atlas is the same as a fresh bake, is read instead of baking while the
// recipes stay as they are, and is baked again when one changes or the file is damaged.
TEST_F(SpriteRecipeTest, TheCacheHoldsTheBakeUntilARecipeChanges) {
    // Doubled braces are literal ones to fmt, and {0} is used twice to make the sprite square. The
    // circle stays the same, so two recipes differ in nothing but their size.
    const auto recipe = [](int size) {
        return fmt::format(R"({{"size": [{0}, {0}], "shapes": [{{"shape": "circle",
            "center": [8, 8], "radius": 6, "color": "#40C0FF"}}]}})",
                           size);
    };
    Write("UI/Dot", recipe(16));
    Write("UI/Other", recipe(24));
    TestSupport::TempDir cache;
    const auto file = cache.Path() / "sprites.atlas";
    // Compares with a bake made at the moment of the call, so it follows edits to the recipes. The
    // pointer assertion leaves the lambda before a missing region would be dereferenced in the
    // lines below it.
    const auto expectSameAsABake = [](const SpriteAtlas& atlas) {
        const auto baked = SpriteAtlas::BakeAll();
        EXPECT_EQ(atlas.Image().pixels, baked->Image().pixels);
        for (const char* name : {"Sprites/UI/Dot.png", "Sprites/UI/Other.png"}) {
            ASSERT_NE(atlas.Find(name), nullptr) << name;
            EXPECT_EQ(atlas.Find(name)->uvMin, baked->Find(name)->uvMin) << name;
            EXPECT_EQ(atlas.Find(name)->uvMax, baked->Find(name)->uvMax) << name;
            EXPECT_EQ(atlas.Find(name)->pixelSize, baked->Find(name)->pixelSize) << name;
        }
    };
    LogCapture logs;

    // The folder is still empty, so this call has to bake, and the check after it shows that it
    // also wrote the file. The temporary result lives until the end of the full expression, so the
    // reference is valid throughout the comparison.
    expectSameAsABake(*SpriteAtlas::Cached(cache.Path()));
    ASSERT_TRUE(std::filesystem::exists(file));
    // Read, not baked and written again: the file keeps the time set here.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // The time is set an hour back so that a rewrite would show clearly, even where file times are
    // coarse.
    std::filesystem::last_write_time(file, old);
    expectSameAsABake(*SpriteAtlas::Cached(cache.Path()));
    EXPECT_EQ(std::filesystem::last_write_time(file), old);

    // Only the size changes, from 16 to 20, so an atlas read from the stale file would still
    // report 16.
    Write("UI/Dot", recipe(20));
    const auto edited = SpriteAtlas::Cached(cache.Path());
    EXPECT_EQ(edited->Find("Sprites/UI/Dot.png")->pixelSize, glm::ivec2(20, 20));
    expectSameAsABake(*edited);

    // Two kinds of damage: one flipped bit in the middle, which leaves the length right, and a
    // file cut to a third. The lambdas have different types, and the braced list needs a single
    // one, hence std::function. Each round starts from the file as the previous step left it.
    for (const auto& damage : {std::function<void(std::string&)>(
                                   [](std::string& bytes) { bytes[bytes.size() / 2] ^= 0x10; }),
                               std::function<void(std::string&)>(
                                   [](std::string& bytes) { bytes.resize(bytes.size() / 3); })}) {
        std::string bytes;
        {
            // Binary mode keeps the bytes untranslated, and the block closes the file before it is
            // opened again for writing.
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        damage(bytes);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        expectSameAsABake(*SpriteAtlas::Cached(cache.Path()));
    }
    // A missing, outdated or damaged cache file is an ordinary case: it leads to a new bake
    // without an error line.
    EXPECT_TRUE(logs.Texts(LogChannel::Error).empty()) << logs.Texts(LogChannel::Error).front();
}

// An atlas with a recipe left out is not kept: its error line comes at every start.
TEST_F(SpriteRecipeTest, AnAtlasMissingARecipeIsNotKept) {
    // The JSON stops in the middle of its list, so this recipe is left out of the bake.
    Write("UI/Dot", R"({"size": [16, 16], "shapes": [)");
    TestSupport::TempDir cache;
    LogCapture logs;
    // The capture spans both starts, so the total must be 1 after the first and 2 after the
    // second. It would stay at 1 if the second start had read a kept atlas.
    for (int start = 1; start <= 2; ++start) {
        SpriteAtlas::Cached(cache.Path());
        EXPECT_EQ(logs.Texts(LogChannel::Error).size(), static_cast<size_t>(start));
    }
    EXPECT_FALSE(std::filesystem::exists(cache.Path() / "sprites.atlas"));
}
