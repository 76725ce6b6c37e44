#include "page.h"

#include <sodium.h>

namespace portal::assets {
extern const std::string_view TEXTS_EN, TEXTS_DE, TEXTS_HR, TEXTS_BAQ, TEXTS_ES;
}

namespace portal {
namespace {

constexpr const char* PAGE_POLICY =
    "default-src 'none'; style-src 'self'; img-src 'self'; form-action 'self'; "
    "frame-ancestors 'none'; base-uri 'none'";

}  // namespace

const std::array<Language, 5> LANGUAGES = {{
    {"EN", "en", &assets::TEXTS_EN},
    {"DE", "de", &assets::TEXTS_DE},
    {"HR", "hr", &assets::TEXTS_HR},
    {"BAQ", "eu", &assets::TEXTS_BAQ},
    {"ES", "es", &assets::TEXTS_ES},
}};

std::string Page::when(const std::optional<Seconds>& t, const std::string& never) const {
    return t ? zone.format(*t, "%Y-%m-%d %H:%M") : never;
}

Html Page::t(const std::string& key, const Html::Fields& fields) const {
    const auto it = texts.find(key);
    return Html::text(it == texts.end() ? key : it->second, fields);
}

Html Page::count(const std::string& key, std::int64_t n, Html::Fields fields) const {
    std::string form = key + "." + plural_form(language.code, n);
    if (texts.find(form) == texts.end()) form = key + ".many";
    fields.emplace_back("n", std::to_string(n));
    return t(form, fields);
}

Html Page::token_field() const {
    return "<input type=\"hidden\" name=\"csrf\" value=\"" + Html::escape(csrf) + "\">";
}

Html Page::post_button(const Html& action, const Html& label, Markup css_class,
                       const Hidden& fields, const Html& title) const {
    Html html = "<form class=\"inline\" method=\"post\" action=\"" + action + "\">" + token_field();
    for (const auto& [name, value] : fields) {
        html += "<input type=\"hidden\" name=\"" + Html::escape(name) + "\" value=\"" +
                Html::escape(value) + "\">";
    }
    html += "<button type=\"submit\"";
    if (!css_class.text().empty()) html += " class=\"" + Html(css_class) + "\"";
    if (!title.empty()) html += " title=\"" + title + "\" aria-label=\"" + title + "\"";
    return html + ">" + label + "</button></form>";
}

Reply Page::render(int status, const Html& title, const Html& body) const {
    Html html = "<!DOCTYPE html>\n<html lang=\"" + Html::escape(language.html) +
                "\"><head><meta charset=\"utf-8\">"
                "<meta name=\"viewport\" content=\"width=device-width, "
                "initial-scale=1\"><title>" +
                title + " · " + t("portal") +
                "</title><link rel=\"stylesheet\" href=\"/teacher/style.css\">"
                "</head><body><header><span class=\"brand\">" +
                t("portal") + "</span>";
    if (teacher && !limited) {
        html += "<nav><a href=\"/teacher/\">" + t("nav.classes") +
                "</a><a href=\"/teacher/leaderboard/1\">" + t("nav.leaderboards") +
                "</a><a href=\"/teacher/setup\">" + t("nav.setup") + "</a>";
        if (teacher->is_admin) html += "<a href=\"/teacher/school\">" + t("nav.school") + "</a>";
        html += "<a href=\"/teacher/two-factor\">" + t("nav.two_factor") +
                "</a><a href=\"/teacher/password\">" + t("nav.password") +
                "</a><a href=\"/teacher/privacy\">" + t("nav.privacy") + "</a>" +
                post_button(Html("/teacher/logout"), t("nav.logout"), "link") + "</nav>";
    }
    html += "</header><main><p class=\"languages\">";
    for (std::size_t i = 0; i < LANGUAGES.size(); ++i) {
        html += "<a href=\"?lang=" + Html::escape(LANGUAGES[i].code) + "\" hreflang=\"" +
                Html::escape(LANGUAGES[i].html) + "\">" + Html::escape(language_names[i]) + "</a>";
    }
    html += "</p><h1>" + title + "</h1>" + body + "</main></body></html>\n";
    Reply reply{status, std::move(html).release(), {}, "text/html; charset=utf-8"};
    reply.headers.emplace_back("Content-Security-Policy", PAGE_POLICY);
    reply.headers.emplace_back("X-Frame-Options", "DENY");
    reply.headers.emplace_back("Referrer-Policy", "same-origin");
    return reply;
}

Reply Page::message(int status, const std::string& key) const {
    return render(status, t(key), "<p class=\"message\">" + t(key) + "</p>");
}

Html Page::problem(const std::string& key) const {
    if (key.empty()) return {};
    return "<p class=\"message\">" + t(key) + "</p>";
}

bool same_token(const std::string& a, const std::string& b) {
    return a.size() == b.size() && !a.empty() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

Reply redirect(const std::string& to) {
    Reply reply{303, "", {}, "text/plain; charset=utf-8"};
    reply.headers.emplace_back("Location", to);
    return reply;
}

}  // namespace portal
