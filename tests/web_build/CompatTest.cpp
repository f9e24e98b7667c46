// The browser build's C++ library gaps (web/compat), checked where they are used: compiled
// by em++ and run by node (compat.sh). Each failure prints a line; the exit code counts them.
#include <array>
#include <bit>
#include <charconv>
#include <compare>
#include <coroutine>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <system_error>

namespace {

// Shared by all the checks through Expect; main returns it.
int failures = 0;

// Carries on after a failure, so that one run reports every broken case.
void Expect(bool ok, const std::string& what) {
    if (!ok) {
        std::printf("FAILED: %s\n", what.c_str());
        ++failures;
    }
}

// to_chars writes no terminating zero, so the string is built from the returned end pointer. The
// "(error)" text equals none of the expected ones, so a failed conversion fails its check.
template <class Real>
std::string Written(Real value, std::chars_format format) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return error == std::errc{} ? std::string(buffer, end) : "(error)";
}

// The shortest text that reads back, as to_chars without a precision promises.
void Writing() {
    struct Case {
        double value;
        std::chars_format format;
        const char* text;
    };
    // Covers the edges of double: the smallest subnormal, the largest finite value, zero, and a
    // number that needs 17 digits. Exponents have at least two digits, hence 1e-01. The general
    // format picks between the notations: 100 stays plain and 1e21 gets an exponent.
    const Case doubles[] = {
        {0.1, std::chars_format::scientific, "1e-01"},
        {-2.5, std::chars_format::scientific, "-2.5e+00"},
        {123456.0, std::chars_format::scientific, "1.23456e+05"},
        {0.30000000000000004, std::chars_format::scientific, "3.0000000000000004e-01"},
        {5e-324, std::chars_format::scientific, "5e-324"},
        {std::numeric_limits<double>::max(), std::chars_format::scientific,
         "1.7976931348623157e+308"},
        {0.0, std::chars_format::scientific, "0e+00"},
        {0.1, std::chars_format::fixed, "0.1"},
        {100.0, std::chars_format::general, "100"},
        {1e21, std::chars_format::general, "1e+21"},
        {0.000125, std::chars_format::general, "0.000125"},
    };
    for (const Case& c : doubles) {
        const std::string text = Written(c.value, c.format);
        Expect(text == c.text, "double to_chars: " + text + " for " + c.text);
    }
    // The float overload must look for the shortest digits that identify a float. Going through
    // double would give 1.0000000149011612e-01 for 0.1f.
    Expect(Written(0.1f, std::chars_format::scientific) == "1e-01", "float 0.1");
    Expect(Written(3.4028235e38f, std::chars_format::scientific) == "3.4028235e+38", "float max");
    Expect(Written(1.1f, std::chars_format::scientific) == "1.1e+00", "float 1.1");

    // "1.25" takes four characters and only three fit.
    char small[3];
    const auto tooSmall = std::to_chars(small, small + sizeof small, 1.25, std::chars_format::fixed);
    Expect(tooSmall.ec == std::errc::value_too_large, "to_chars into too small a buffer");
}

void Reading() {
    struct Case {
        const char* text;
        std::chars_format format;
        double value;
        // How many characters are consumed, which is where the returned pointer must stand.
        size_t used;
        std::errc error;
    };
    // Parsing stops at the first character that doesn't fit: "-0.25e2x" uses 7 and leaves the x.
    // The fixed format knows no exponent, so "1e5" reads as 1 with one character used. A number
    // out of range is still consumed whole, all 5 characters of "1e400", while "abc" consumes
    // nothing.
    const Case cases[] = {
        {"1.5", std::chars_format::general, 1.5, 3, std::errc{}},
        {"-0.25e2x", std::chars_format::general, -25.0, 7, std::errc{}},
        {"1e5", std::chars_format::fixed, 1.0, 1, std::errc{}},
        {"1e5", std::chars_format::scientific, 1e5, 3, std::errc{}},
        {"abc", std::chars_format::general, 0.0, 0, std::errc::invalid_argument},
        {"1e400", std::chars_format::general, 0.0, 5, std::errc::result_out_of_range},
        {"-inf", std::chars_format::general, -std::numeric_limits<double>::infinity(), 4, std::errc{}},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        // The starting value matters: from_chars must not touch it on an error, so the error cases
        // expect this 0.0 back.
        double value = 0.0;
        const auto [end, error] =
            std::from_chars(text.data(), text.data() + text.size(), value, c.format);
        Expect(error == c.error, "from_chars error for " + text);
        Expect(static_cast<size_t>(end - text.data()) == c.used, "from_chars end for " + text);
        Expect(value == (c.error == std::errc{} ? c.value : 0.0),
               "from_chars value for " + text + " (left alone on an error)");
    }
    // Parsed straight into a float and with the default format, the result must be the very float
    // the literal gives.
    float single = 0.0f;
    const std::string text = "0.1";
    std::from_chars(text.data(), text.data() + text.size(), single);
    Expect(single == 0.1f, "float from_chars 0.1");
}

// The defaulted operator compiles only if std::array has a comparison the compiler can use for the
// member.
struct Holder {
    std::array<int, 3> values;
    auto operator<=>(const Holder&) const = default;
};

void Comparing() {
    Expect(std::bit_cast<uint32_t>(1.0f) == 0x3f800000u, "bit_cast float to bits");
    Expect(std::bit_cast<float>(0xbf800000u) == -1.0f, "bit_cast bits to float");
    // The first difference decides: 2 against 3 makes the left side less, although its last
    // element is greater.
    Expect((std::array{1, 2, 3} <=> std::array{1, 3, 0}) < 0, "array <=> less");
    Expect((std::array{1, 2, 3} <=> std::array{1, 2, 3}) == 0, "array <=> equal");
    Expect(Holder{{2, 0, 0}} > Holder{{1, 9, 9}}, "defaulted <=> over an array");
}

// A minimal generator that owns its coroutine frame: each co_yield stores a number in the promise
// and suspends, and the holder reads it through the handle. The destructor frees the frame.
struct Counter {
    struct promise_type {
        int current = 0;
        Counter get_return_object() {
            return Counter{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        // Nothing of the body runs until the first resume.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Staying suspended at the end keeps the frame alive, so done() can still be asked and
        // destroy() remains the owner's job.
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(int value) {
            current = value;
            return {};
        }
        void return_void() {}
        // Rethrowing passes an exception from the body out of the resume() call.
        void unhandled_exception() { throw; }
    };
    std::coroutine_handle<promise_type> handle;
    ~Counter() { handle.destroy(); }
};

Counter CountTo(int last) {
    for (int i = 1; i <= last; ++i) {
        co_yield i;
    }
}

void Resuming() {
    Counter counter = CountTo(3);
    int sum = 0;
    // The resume comes before the first read because the coroutine starts suspended. Three resumes
    // yield 1, 2 and 3, and the fourth runs to the end, where done() stops the loop before the old
    // 3 is added again.
    for (counter.handle.resume(); !counter.handle.done(); counter.handle.resume()) {
        sum += counter.handle.promise().current;
    }
    Expect(sum == 6, "a coroutine yields 1, 2, 3 and ends");
    // The frame still exists here, suspended at its end, so its address is valid to rebuild a
    // handle from. Comparing the promises' addresses also checks that the promise is found from
    // the frame.
    const auto again = std::coroutine_handle<Counter::promise_type>::from_address(
        counter.handle.address());
    Expect(again == counter.handle && &again.promise() == &counter.handle.promise(),
           "a handle made from its address is the same coroutine");
}

}  // namespace

int main() {
    Writing();
    Reading();
    Comparing();
    Resuming();
    std::printf("%s\n", failures == 0 ? "web compat: all good" : "web compat: failures above");
    return failures;
}
