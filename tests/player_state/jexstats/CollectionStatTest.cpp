/*
 * Checks that stats holding lists, dictionaries and model objects keep their JSON text and their
 * live object in step. A change to the object travels up through its change events: the stat
 * rewrites its text, becomes dirty and tells its listeners. Setting a stat goes the other way and
 * fills the existing object from text or from another model. The first tests work on single stats;
 * the fixture tests at the end put them in a table and take them through the settings store and a
 * relaunch. There the table must be initialized before stats are fetched, and changes reach the
 * store when the dirty stats are saved.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json/Json.h"
#include "engine/settings/Settings.h"
#include "foundation/utils/ArgumentException.h"
#include "player_state/jexstats/DictStat.h"
#include "player_state/jexstats/InvalidCastException.h"
#include "player_state/jexstats/ListStat.h"
#include "player_state/jexstats/ObjectStat.h"
#include "player_state/jexstats/PlayerStats.h"
#include "player_state/jexstats/models/IObservableModel.h"
#include "player_state/jexstats/models/ObservableDict.h"
#include "player_state/jexstats/models/ObservableList.h"
#include "player_state/support/StatsFixture.h"

namespace {

using Engine::LogChannel;
using Engine::Settings;
using namespace Plugins::JexStats;
using Jexora::Plugins::JexStats::Models::IObservableModel;
using Jexora::Plugins::JexStats::Models::ObservableDict;
using Jexora::Plugins::JexStats::Models::ObservableList;

// A model as game code writes one: no == of its own.
struct Fighter : IObservableModel {
    std::string name;
    int wins = 0;

    // The value is written before the event, because listeners turn the model into text while it
    // runs. Writing the field directly tells nobody.
    void SetWins(int value) {
        wins = value;
        PropertyChanged.Invoke();
    }
};

Fighter MakeFighter(std::string name, int wins) {
    Fighter fighter;
    fighter.name = std::move(name);
    fighter.wins = wins;
    return fighter;
}

// Both conversions must stay in Fighter's own namespace, where the JSON library finds them by
// argument lookup.
void to_json(Engine::Json& json, const Fighter& fighter) {
    json = {{"name", fighter.name}, {"wins", fighter.wins}};
}
// A missing key makes at() throw. The name is already assigned when a missing "wins" throws, so a
// caller reading straight into a live model would be left with half of the new data.
void from_json(const Engine::Json& json, Fighter& fighter) {
    fighter.name = json.at("name").get<std::string>();
    fighter.wins = json.at("wins").get<int>();
}

TEST(CollectionStat, AListFromABareArrayHoldsItsItemsAndStoresTheListForm) {
    ListStat<int> stat("[4, 5, 6]");
    const auto& list = stat.Get<ObservableList<int>>();
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list[2], 6);
    // Compared as parsed JSON, so spacing does not matter.
    EXPECT_EQ(Engine::Json::parse(stat.Current), Engine::Json::parse(R"({"_list":[4,5,6]})"));
    EXPECT_EQ(ListStat<int>(stat.Current).Get<ObservableList<int>>().Count(), 3u);
    EXPECT_EQ(ListStat<int>().Current, R"({"_list":[]})");
}

TEST(CollectionStat, AddingToADictionaryMarksTheStatDirtyAndRewritesItsText) {
    DictStat<std::string, int> stat("");
    int changed = 0;
    std::string textSeen;
    // The text is copied inside the callback to prove the order: it must be rewritten before
    // listeners run.
    stat.Changed.Add([&] {
        ++changed;
        textSeen = stat.Current;
    });
    auto& dict = stat.Get<ObservableDict<std::string, int>>();
    dict.Add("gold", 3);

    EXPECT_TRUE(stat.IsDirty());
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(stat.Current, R"({"_keys":["gold"],"_values":[3]})");
    EXPECT_EQ(textSeen, stat.Current);  // listeners read the new text
    // A duplicate key is refused, and the refusal raises no event; Set is the call that replaces a
    // value.
    EXPECT_THROW(dict.Add("gold", 4), BrixelUtils::ArgumentException);
    dict.Set("gold", 5);
    EXPECT_TRUE(dict.Remove("gold"));
    EXPECT_FALSE(dict.Remove("gold"));
    // Three changes: the first Add, the Set and the Remove that found its key. The refused Add and
    // the second Remove count for nothing.
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(stat.Current, R"({"_keys":[],"_values":[]})");
}

TEST(CollectionStat, ADictionaryReadsItsArraysByPosition) {
    // Key 1 gets "a", key 2 gets "b", key 1 comes again and takes "c", and key 3 has no fourth
    // value to take.
    DictStat<int, std::string> stat(R"({"_keys":[1,2,1,3],"_values":["a","b","c"]})");
    const auto& dict = stat.Get<ObservableDict<int, std::string>>();
    ASSERT_EQ(dict.Count(), 3u);
    EXPECT_EQ(dict[1], "c");  // a repeated key keeps the later value
    EXPECT_EQ(dict[2], "b");
    EXPECT_EQ(dict[3], "");  // a key without a value gets the default
    EXPECT_THROW(dict[4], BrixelUtils::KeyNotFoundException);
    EXPECT_EQ(dict.Keys(), (std::vector<int>{1, 2, 3}));
    // Key 1 keeps its first place although its value came third.
    EXPECT_EQ(dict.Values(), (std::vector<std::string>{"c", "b", ""}));
    // Loading already tidies the text: no repeated key, and arrays of equal length.
    EXPECT_EQ(stat.Current, R"({"_keys":[1,2,3],"_values":["c","b",""]})");
}

TEST(CollectionStat, SetTakesJsonTextAndRefillsTheSameCollection) {
    ListStat<int> stat("[1]");
    auto& list = stat.Get<ObservableList<int>>();
    int listChanged = 0;
    list.Changed.Add([&] { ++listChanged; });

    EXPECT_TRUE(stat.Set<std::string>(R"({"_list":[7,8]})"));
    // The address must not change, since callers hold on to the reference they got earlier.
    EXPECT_EQ(&stat.Get<ObservableList<int>>(), &list);
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_GT(listChanged, 0);
    EXPECT_TRUE(stat.IsDirty());
    // Setting the text it already has is no change, so the result is false.
    EXPECT_FALSE(stat.Set<std::string>(stat.Current));

    const std::string before = stat.Current;
    // The first text is cut off and does not parse; the second parses but holds a string where the
    // array belongs. Both must fail before the text or the items are touched.
    EXPECT_THROW(stat.Set<std::string>("[7, 8"), BrixelUtils::ArgumentException);
    EXPECT_THROW(stat.Set<std::string>(R"({"_list":"seven"})"), BrixelUtils::ArgumentException);
    EXPECT_EQ(stat.Current, before);
    EXPECT_EQ(list.Count(), 2u);
}

TEST(CollectionStat, TypeChecksGoByTheCollectionsName) {
    ListStat<int> list("");
    DictStat<std::string, int> dict("");
    EXPECT_THROW(list.Set<int>(3), InvalidCastException);
    EXPECT_THROW((list.Get<ObservableDict<std::string, int>>()), InvalidCastException);
    EXPECT_THROW(dict.Get<ObservableList<int>>(), InvalidCastException);
    EXPECT_THROW(dict.Get<std::string>(), InvalidCastException);
    // The name passes, the instantiation does not: a failed cast all the same.
    EXPECT_NO_THROW(list.ValidateType(StatType::Of<ObservableList<float>>()));
    // Passing ValidateType therefore does not promise that Get will succeed.
    EXPECT_THROW(list.Get<ObservableList<float>>(), InvalidCastException);
}

TEST(CollectionStat, ModelItemsAreWatchedWhileTheyAreInTheCollection) {
    ListStat<Fighter> stat("");
    auto& list = stat.Get<ObservableList<Fighter>>();
    list.Add(MakeFighter("Ada", 1));
    list.Add(MakeFighter("Bo", 2));
    // The two Adds made the stat dirty; without the reset the next check would pass whatever
    // SetWins did.
    stat.SetIsDirty(false);
    list[1].SetWins(9);
    EXPECT_TRUE(stat.IsDirty());
    EXPECT_EQ(Engine::Json::parse(stat.Current)["_list"][1]["wins"], 9);

    list.RemoveAt(0);  // the other node stays where it was, and stays watched
    stat.SetIsDirty(false);
    // Bo has moved from index 1 to index 0, and a change to him must still reach the stat.
    list[0].SetWins(10);
    EXPECT_TRUE(stat.IsDirty());

    DictStat<std::string, Fighter> dictStat("");
    auto& dict = dictStat.Get<ObservableDict<std::string, Fighter>>();
    dict.Set("ada", MakeFighter("Ada", 1));
    dictStat.SetIsDirty(false);
    dict["ada"].SetWins(4);
    EXPECT_TRUE(dictStat.IsDirty());
    EXPECT_EQ(dict["ada"].wins, 4);
}

TEST(CollectionStat, AnObjectStatFollowsItsModel) {
    ObjectStat<Fighter> stat(R"({"name":"Ada","wins":1})");
    Fighter& model = stat.Get<Fighter>();
    EXPECT_EQ(model.name, "Ada");
    model.SetWins(2);
    EXPECT_TRUE(stat.IsDirty());
    EXPECT_EQ(stat.Current, R"({"name":"Ada","wins":2})");

    stat.SetIsDirty(false);
    // Same name and wins as the model now holds, so nothing is set.
    EXPECT_FALSE(stat.Set<Fighter>(MakeFighter("Ada", 2)));
    EXPECT_TRUE(stat.Set<Fighter>(MakeFighter("Bo", 0)));
    EXPECT_EQ(stat.Current, R"({"name":"Bo","wins":0})");
    EXPECT_TRUE(stat.Set<std::string>(R"({"name":"Cy","wins":5})"));
    EXPECT_EQ(stat.ObjectModel().name, "Cy");
    stat.SetIsDirty(false);
    // This reference was taken before both Sets, which shows that they copied into the model and
    // did not replace it.
    model.SetWins(6);  // the model object stays the one that is watched
    EXPECT_TRUE(stat.IsDirty());

    try {
        stat.Set<int>(3);
        ADD_FAILURE() << "no exception";
    } catch (const InvalidCastException& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot cast value of type int to type " + StatType::Of<Fighter>().Name());
    }
    // Fighter derives from this interface, but a stat is not handed out as its base type.
    EXPECT_THROW(stat.Get<IObservableModel>(), InvalidCastException);
    // "wins" is missing, so reading the model throws, and the stat reports that as a bad argument.
    EXPECT_THROW(stat.Set<std::string>(R"({"name":"Cy"})"), BrixelUtils::ArgumentException);
    EXPECT_EQ(stat.ObjectModel().name, "Cy");
}

TEST(CollectionStat, ModelsWithoutTheirOwnEqualityCompareByTheirData) {
    ObjectStat<Fighter> stat(R"({"name":"Ada","wins":1})");
    int changed = 0;
    stat.Changed.Add([&] { ++changed; });
    // A separate object with equal fields counts as no change: no event and no dirty mark.
    EXPECT_FALSE(stat.Set<Fighter>(MakeFighter("Ada", 1)));
    EXPECT_FALSE(stat.IsDirty());
    EXPECT_TRUE(stat.Set<Fighter>(MakeFighter("Bo", 1)));
    EXPECT_TRUE(stat.IsDirty());
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(stat.ObjectModel().name, "Bo");

    ObservableList<Fighter> list;
    list.Add(MakeFighter("Ada", 1));
    list.Add(MakeFighter("Bo", 2));
    EXPECT_TRUE(list.Contains(MakeFighter("Bo", 2)));
    EXPECT_FALSE(list.Contains(MakeFighter("Bo", 3)));
    // Removing a value that is not there reports false and must not take some other item instead.
    EXPECT_FALSE(list.Remove(MakeFighter("Cy", 0)));
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list[0].name, "Ada");
    EXPECT_TRUE(list.Remove(MakeFighter("Bo", 2)));
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list[0].name, "Ada");
}

TEST(CollectionStat, SettingAWholeCollectionRaisesChangedOnce) {
    ListStat<int> list("[1, 2]");
    DictStat<std::string, int> dict("");
    int listChanged = 0;
    int dictChanged = 0;
    list.Changed.Add([&] { ++listChanged; });
    dict.Changed.Add([&] { ++dictChanged; });
    int collectionChanged = 0;
    list.Get<ObservableList<int>>().Changed.Add([&] { ++collectionChanged; });

    Engine::Json items = Engine::Json::array();
    // Fifty items make the difference plain: a refill that notified for each item would raise
    // Changed fifty times.
    for (int i = 0; i < 50; ++i) {
        items.push_back(i);
    }
    // The inner braces hold a string and a value, which the JSON library reads as a key and its
    // value, giving an object and not an array.
    EXPECT_TRUE(list.Set<std::string>(Engine::Json{{"_list", items}}.dump()));
    EXPECT_EQ(listChanged, 1);
    // The collection's own listeners hear one event too, not only those of the stat.
    EXPECT_EQ(collectionChanged, 1);
    EXPECT_EQ(list.Get<ObservableList<int>>().Count(), 50u);
    EXPECT_EQ(Engine::Json::parse(list.Current)["_list"], items);

    EXPECT_TRUE(dict.Set<std::string>(R"({"_keys":["a","b","c"],"_values":[1,2,3]})"));
    EXPECT_EQ(dictChanged, 1);
    EXPECT_EQ(dict.Current, R"({"_keys":["a","b","c"],"_values":[1,2,3]})");
}

class CollectionStoreTest : public PlayerStateTestSupport::StatsFixture {
protected:
    // Builds new stats with their defaults at each call, as a starting game would. After a
    // relaunch, anything beyond these defaults can only have come from the store.
    static std::shared_ptr<StatTable> Table() {
        auto stats = std::make_shared<StatTable>();
        stats->Add("Unlocked", std::make_shared<ListStat<int>>("[1]"));
        stats->Add("Wins", std::make_shared<DictStat<std::string, int>>(""));
        stats->Add("Hero", std::make_shared<ObjectStat<Fighter>>(""));
        return stats;
    }
};

TEST_F(CollectionStoreTest, CollectionsAreStoredAsTheirTextAndReloadedIntoTheSameObjects) {
    Initialize(Table());
    // Initializing writes the default at once, and in the list form even though it was given as a
    // bare array.
    EXPECT_EQ(Settings::GetString("Unlocked"), R"({"_list":[1]})");
    EXPECT_EQ(Settings::GetString("Hero"), "");
    PlayerStats::Get<ObservableList<int>>("Unlocked").Add(2);
    PlayerStats::Get<ObservableDict<std::string, int>>("Wins").Add("L001", 3);
    PlayerStats::Get<Fighter>("Hero").SetWins(4);
    PlayerStats::SaveDirtyStats();
    EXPECT_EQ(Settings::GetString("Wins"), R"({"_keys":["L001"],"_values":[3]})");

    Relaunch();
    auto table = Table();
    const std::shared_ptr<BaseStat> registered = table->Get("Unlocked");
    int changed = 0;
    // Subscribed before Initialize on purpose, to see whether loading keeps the listener and
    // whether it raises the event.
    registered->Changed.Add([&] { ++changed; });
    Initialize(table);
    EXPECT_EQ(table->Get("Unlocked"), registered);  // reloaded in place, listeners kept
    auto& unlocked = PlayerStats::Get<ObservableList<int>>("Unlocked");
    EXPECT_EQ(unlocked.Count(), 2u);
    EXPECT_EQ((PlayerStats::Get<ObservableDict<std::string, int>>("Wins")["L001"]), 3);
    EXPECT_EQ(PlayerStats::Get<Fighter>("Hero").wins, 4);
    unlocked.Add(3);
    // Exactly one, from the Add: loading the stored text raised nothing.
    EXPECT_EQ(changed, 1);
}

// Text that is not the stat's JSON (a hand edit, a cut-off write of an older build,
// nesting made to exhaust the parser) is kept under a side key.
TEST_F(CollectionStoreTest, UnreadableStoredTextIsSetAsideAndTheStatStartsFromItsDefault) {
    // The brackets balance, so unlike the cut-off list below this text has no missing end.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    Settings::SetString("Unlocked", "{\"_list\":[1,");
    Settings::SetString("Wins", deep);
    // Well-formed JSON that still fails, because the model needs "wins" as well.
    Settings::SetString("Hero", R"({"name":"Ada"})");
    Initialize(Table());

    EXPECT_EQ(PlayerStats::Get<ObservableList<int>>("Unlocked").Count(), 1u);
    EXPECT_EQ((PlayerStats::Get<ObservableDict<std::string, int>>("Wins").Count()), 0u);
    // The stored name was readable, but a half-read model must not survive: the default has an
    // empty name.
    EXPECT_EQ(PlayerStats::Get<Fighter>("Hero").name, "");
    EXPECT_EQ(Settings::GetString("UnlockedCorrupt"), "{\"_list\":[1,");
    EXPECT_EQ(Settings::GetString("WinsCorrupt"), deep);
    EXPECT_EQ(Settings::GetString("HeroCorrupt"), R"({"name":"Ada"})");
    // The main key holds the default again, so the next launch finds text it can read, while the
    // old text stays under the side key.
    EXPECT_EQ(Settings::GetString("Unlocked"), R"({"_list":[1]})");
    for (const char* key : {"Unlocked", "Wins", "Hero"}) {
        EXPECT_TRUE(logs.Contains(LogChannel::Error, std::string("Stored value under ") + key +
                                                         " is set aside under " + key +
                                                         "Corrupt because it can NOT be parsed"));
    }
}

// Stored items that no int holds are malformed, never cast: the text is set aside.
TEST_F(CollectionStoreTest, StoredNumbersBeyondTheItemTypeAreSetAside) {
    // An int ends at 2147483647, so 1e10 is too large. 4294967301 is 2^32 + 5 and would wrap to 5
    // in a cast; -2147483649 is one below the smallest int; 2.5 is not whole. The 3 in the first
    // row is valid and shows that one bad stat leaves its neighbour alone.
    const std::string texts[][2] = {
        {R"({"_list":[1,1e10]})", R"({"_keys":["a"],"_values":[3]})"},
        {R"({"_list":[4294967301]})", R"({"_keys":["a"],"_values":[-2147483649]})"},
        {R"({"_list":[2.5]})", R"({"_keys":["a"],"_values":[1e300]})"},
    };
    for (const auto& [list, dict] : texts) {
        SCOPED_TRACE(list);
        Relaunch();
        // Clears the side keys of the row before, which could otherwise satisfy the checks for
        // this one.
        Settings::DeleteAll();
        Settings::SetString("Unlocked", list);
        Settings::SetString("Wins", dict);
        Initialize(Table());
        EXPECT_EQ(Settings::GetString("UnlockedCorrupt"), list);
        // One item is the default list. In the first row the valid leading 1 must not be kept as a
        // partial result; the count alone cannot tell them apart, so the side key is checked as
        // well.
        EXPECT_EQ(PlayerStats::Get<ObservableList<int>>("Unlocked").Count(), 1u);
        if (dict != R"({"_keys":["a"],"_values":[3]})") {
            EXPECT_EQ(Settings::GetString("WinsCorrupt"), dict);
        } else {
            EXPECT_EQ((PlayerStats::Get<ObservableDict<std::string, int>>("Wins")["a"]), 3);
        }
    }
    // Whole numbers written as floats are the numbers they name.
    Relaunch();
    // The last row left a side key behind, and the check below needs it gone.
    Settings::DeleteAll();
    Settings::SetString("Unlocked", R"({"_list":[2.0,-3e2]})");
    Initialize(Table());
    EXPECT_FALSE(Settings::HasKey("UnlockedCorrupt"));
    // -3e2 is -300, a whole number within range, so it is accepted although it is written with an
    // exponent.
    EXPECT_EQ(PlayerStats::Get<ObservableList<int>>("Unlocked")[1], -300);
}

}  // namespace
