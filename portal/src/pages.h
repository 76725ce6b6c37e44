// The teachers' web pages: server-rendered HTML in the game's five languages, no script. A
// teacher's session is its own cookie (path /teacher, eight hours) and never serves the game's
// operations, nor a pupil's the pages; every form carries the session's token; every value is
// escaped on output (html.h); a teacher reaches only their own school's classes and pupils
// (teachers.h). Which page answers which path is a row of the portal's route table (routes.h).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "html.h"
#include "question_texts.h"
#include "rules.h"
#include "service.h"
#include "teachers.h"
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

// Who may open a page. TeacherPages::serve checks it, in this order, before the page is made.
enum class Access {
    Open,        // anyone (the style sheet)
    LoggedOut,   // anyone, no session looked at (the login form)
    Parents,     // anyone; a logged-in teacher gets it as one of their pages (privacy)
    SecondStep,  // a teacher between the password and the authenticator's code
    AnySession,  // a logged-in teacher at any step (logout)
    Enrolling,   // a teacher, also one who must set up an authenticator before anything else
    Teacher,     // a teacher with nothing left to set up
    Admin,       // a teacher who looks after the school
};

// A page path's fields, as the page gets them. {class} and {pupil} are looked up after the
// access check and are one of the teacher's own school's, or the page is not found.
struct PageArgs {
    std::optional<ClassInfo> klass;
    std::optional<User> pupil;
    std::string level;     // {level}, as written
    std::string question;  // {question}, as written
    std::string teacher;   // {teacher}: an id, checked by the page
};
using PathFields = std::vector<std::pair<std::string, std::string>>;

class Pages;  // the pages themselves (page_handlers.h)
using PageAction = Reply (Pages::*)(const PageRequest&, const PageArgs&);

struct Route;

class TeacherPages {
public:
    explicit TeacherPages(PortalService& service);
    ~TeacherPages();
    TeacherPages(const TeacherPages&) = delete;
    TeacherPages& operator=(const TeacherPages&) = delete;

    // The page of a request below /teacher, found in the pages' rows of the route table.
    Reply handle(const PageRequest& request);
    // Checks `access` for the request, then makes the page with `action`.
    Reply serve(const PageRequest& request, Access access, const PathFields& fields,
                PageAction action);
    // The pages' rows of the route table; they call serve().
    const std::vector<Route>& rows() const { return *rows_; }

    // The questions' wording for the answers' pages, from the game's content folder.
    void use_questions(QuestionTexts texts) { questions_ = std::move(texts); }

private:
    // The zone of that name, read once (UTC for one that cannot be read).
    TimeZone zone(const std::string& name);

    PortalService& service_;
    TeacherService teachers_;
    QuestionTexts questions_;
    std::map<std::string, std::map<std::string, std::string>> texts_;  // language -> key -> text
    std::mutex zones_mutex_;
    std::map<std::string, TimeZone> zones_;
    std::vector<std::string> language_names_;
    std::unique_ptr<std::vector<Route>> rows_;
};

}  // namespace portal
