#include "html.h"

namespace portal {

std::string escape_html(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += ch;
        }
    }
    return out;
}

Html Html::escape(std::string_view text) {
    Html html;
    html.text_ = escape_html(text);
    return html;
}

Html Html::number(std::int64_t n) {
    Html html;
    html.text_ = std::to_string(n);
    return html;
}

Html Html::text(std::string_view text, const Fields& fields) {
    Html html = escape(text);
    std::string& out = html.text_;
    for (const auto& [name, value] : fields) {
        const std::string mark = std::string("{") + name + "}";
        for (auto at = out.find(mark); at != std::string::npos; at = out.find(mark, at)) {
            const std::string escaped = escape_html(value);
            out.replace(at, mark.size(), escaped);
            at += escaped.size();
        }
    }
    return html;
}

}  // namespace portal
