// The teachers' web pages: server-rendered HTML in the game's five languages, no script. A
// teacher's session is its own cookie (path /teacher, eight hours) and never serves the game's
// operations, nor a pupil's the pages; every form carries the session's token; every value is
// escaped on output; a teacher reaches only their own school's classes and pupils.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "question_texts.h"
#include "rules.h"
#include "service.h"
#include "time_zone.h"

namespace portal {

inline constexpr const char* TEACHER_COOKIE = "portal_teacher";
inline constexpr const char* LOGIN_TOKEN_COOKIE = "portal_login_token";
inline constexpr const char* LANGUAGE_COOKIE = "portal_language";
inline constexpr Seconds TEACHER_SESSION = 8 * 3600;
// Between a right password and the authenticator's code.
inline constexpr Seconds SECOND_STEP_SESSION = 10 * 60;
inline constexpr std::size_t MAX_PAGE_BODY = 256 * 1024;  // a CSV of a whole year group

struct PageRequest {
    std::string method;  // "GET" or "POST"
    std::string path;    // below /teacher, e.g. "/class/3"
    Form form;           // the POST's fields (from a URL-encoded or multipart body)
    bool form_readable = true;
    std::string cookie;
    std::string address;
    std::string host;             // the Host header, for the set-up page
    std::string accept_language;  // the Accept-Language header
    std::string language;         // ?lang=, when given
};

// &, <, >, " and ' as entities.
std::string escape_html(std::string_view text);

class TeacherPages {
public:
    explicit TeacherPages(PortalService& service);
    Reply handle(const PageRequest& request);
    // The questions' wording for the answers' pages, from the game's content folder.
    void use_questions(QuestionTexts texts) { questions_ = std::move(texts); }

private:
    // The zone of that name, read once (UTC for one that cannot be read).
    TimeZone zone(const std::string& name);

    PortalService& service_;
    QuestionTexts questions_;
    std::map<std::string, std::map<std::string, std::string>> texts_;  // language -> key -> text
    std::mutex zones_mutex_;
    std::map<std::string, TimeZone> zones_;
    std::vector<std::string> language_names_;
};

}  // namespace portal
