// Markup for the teachers' pages. `Html` holds text that is safe to send as HTML: it is made
// only from markup written in the source (`Markup`, a string literal the compiler checks) and
// from text escaped on the way in (`Html::escape`, `Html::number`). A std::string, a char
// pointer or a buffer filled at run time cannot be appended to it or turned into it, so a value
// from a form, the store or a header never reaches a page unescaped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace portal {

// A piece of markup written in the source. Its constructor runs at compile time, so only a
// string literal (or another constant) can make one.
class Markup {
public:
    template <std::size_t N>
    consteval Markup(const char (&text)[N])  // NOLINT(google-explicit-constructor)
        : text_(text, N - 1) {}
    // A buffer that can change is not markup written in the source.
    template <std::size_t N>
    Markup(char (&text)[N]) = delete;
    constexpr std::string_view text() const { return text_; }

private:
    std::string_view text_;
};

class Html {
public:
    Html() = default;
    Html(Markup markup) : text_(markup.text()) {}  // NOLINT(google-explicit-constructor)

    // &, <, >, " and ' as entities: the text reads as itself, in an element or an attribute.
    static Html escape(std::string_view text);
    static Html number(std::int64_t n);
    // A text with {name} fields filled in: the text and every value escaped.
    using Fields = std::vector<std::pair<const char*, std::string>>;
    static Html text(std::string_view text, const Fields& fields);

    Html& operator+=(const Html& more) {
        text_ += more.text_;
        return *this;
    }
    Html& operator+=(Markup more) {
        text_ += more.text();
        return *this;
    }
    friend Html operator+(Html a, const Html& b) { return a += b; }
    friend Html operator+(Html a, Markup b) { return a += b; }
    friend Html operator+(Markup a, const Html& b) { return Html(a) += b; }

    bool empty() const { return text_.empty(); }
    const std::string& str() const { return text_; }
    std::string release() && { return std::move(text_); }
    bool operator==(const Html&) const = default;

private:
    std::string text_;
};

// The text with &, <, >, " and ' as entities, as plain text (for tests and other outputs).
std::string escape_html(std::string_view text);

}  // namespace portal
