/*
 * Tests how a dictionary field is read from template JSON into a component. Each case writes its
 * JSON as a template file in a temporary folder set as the asset root, then instantiates it by
 * name. Good input is checked through the component's dictionary, bad input through the null
 * result and the logged error.
 */
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "foundation/utils/SerializableDictionaryFields.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

class Scores : public Engine::Component {
public:
    static Engine::FieldList<Scores> Fields() {
        return Engine::FieldList<Scores>().Add("_byName", &Scores::_byName);
    }
    BrixelUtils::SerializableDictionary<std::string, int> _byName;
};

// Registered during static initialisation, so templates can name "Test.Scores" before the first
// test runs.
const bool kSerializableDictionaryFieldsTestRegistered =
    Engine::ComponentRegistry::Register<Scores>("Test.Scores");

class SerializableDictionaryFieldsTest : public TestSupport::EngineFixture {
protected:
    SerializableDictionaryFieldsTest() { Engine::Assets::SetRoot(dir.Path()); }

    // A template whose one component has the dictionary written as `field`.
    Engine::GameObject* Load(const std::string& field) {
        const std::string name = "Case" + std::to_string(++files);
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // Instantiate looks for the file.
        std::ofstream(dir.Path() / (name + ".json"))
            << R"({"name": "Board", "components": [{"type": "Test.Scores", "fields": {"_byName": )"
            << field << "}}]}";
        return Engine::Assets::Instantiate(name);
    }

    TestSupport::TempDir dir;
    int files = 0;
};

TEST_F(SerializableDictionaryFieldsTest, ReadsKeysAndValuesByPositionInOrder) {
    Engine::GameObject* board = Load(R"({"m_keys": ["b", "a"], "m_values": [2, 1]})");
    ASSERT_NE(board, nullptr);
    const auto& scores = board->GetComponent<Scores>()->_byName;
    ASSERT_EQ(scores.Count(), 2u);
    // "b" before "a" tells file order from sorted order.
    EXPECT_EQ(scores.Keys(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(scores.Get("a"), 1);
}

TEST_F(SerializableDictionaryFieldsTest, MalformedFormsAreRefusedWithTheReason) {
    struct Case {
        const char* field;
        const char* reason;
    };
    const Case cases[] = {
        {R"({"m_keys": ["a"]})", R"(expected {"m_keys": [...], "m_values": [...]})"},
        {R"([1, 2])", "expected {"},
        {R"({"m_keys": ["a", "b"], "m_values": [1]})", "m_keys and m_values differ in length"},
        {R"({"m_keys": ["a", "a"], "m_values": [1, 2]})", "a key is repeated"},
        {R"({"m_keys": ["a"], "m_values": ["one"]})", "_byName"},
    };
    for (const Case& c : cases) {
        // Earlier errors must go: "expected {" also occurs in the first row's reason, so the
        // second row could pass on an old message.
        logs.Clear();
        EXPECT_EQ(Load(c.field), nullptr) << c.field;
        EXPECT_TRUE(logs.Contains(Engine::LogChannel::Error, c.reason))
            << c.field << "\n"
            << ::testing::PrintToString(logs.Texts(Engine::LogChannel::Error));
    }
}

}  // namespace
