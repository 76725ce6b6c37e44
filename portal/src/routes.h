// The portal's one route table: every path the server answers, the game's operations, the game
// for the browser and each teachers' page, as a row of method, path and handler. A request is
// answered by the row that matches it most closely (an exact path or a page's pattern before a
// folder's rows, a deeper folder before a shallower one); a path some row matches for another
// method is answered 405, one no row matches 404. clashes() finds rows that would answer the
// same request (the portal's tests check the table has none).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pages.h"
#include "service.h"

namespace portal {

class StaticFiles;

// What a handler needs of a request, taken off its connection.
struct Incoming {
    std::string method;  // GET (also for HEAD) or POST, or what the client sent
    std::string path;    // %-decoded
    std::string query;
    std::string cookie;
    std::string content_type;
    std::string host;
    std::string accept_language;
    std::string accept_encoding;
    std::string if_none_match;
    std::string body;
    std::string address;
};

enum class Match {
    Exact,    // the path as written
    Segment,  // the path and one more segment, maybe empty (the rest)
    Below,    // anything below the path ("/..." is the rest)
    // Below /teacher/, compared a segment at a time (empty segments do not count); a segment
    // written {name} takes any one segment as the field `name`.
    Page,
    PagesBelow,  // a Page pattern and anything below it, or nothing
};

struct Route {
    std::string method;
    std::string path;
    Match match;
    // The game's rows: the request and what follows the row's path (the segment, or "/..."
    // below it).
    std::function<Reply(const Incoming&, const std::string&)> handle;
    // The pages' rows: the request as the pages read it and the path's fields.
    std::function<Reply(const PageRequest&, const PathFields&)> page;
    std::vector<std::string> pattern;  // a page row's segments below /teacher
    // Checks or makes a password (argon2id: slow and large): the server lets only a few of
    // these run at once.
    bool hashes_passwords = false;
};

struct Found {
    const Route* route = nullptr;
    std::string rest;
    PathFields fields;
};

// The row that answers `method` on `path`; `known` tells whether any row matches the path.
std::optional<Found> find_route(const std::vector<Route>& rows, const std::string& method,
                                const std::string& path, bool& known);
// Whether the row that answers `method` on `path` checks or makes a password.
bool hashes_passwords(const std::vector<Route>& rows, const std::string& method,
                      const std::string& path);
// The found row's answer (a page row gets the request as the pages read it).
Reply answer(const Found& found, const Incoming& in);
// Rows that would answer the same request, and rows a page cannot serve: one line each.
std::vector<std::string> clashes(const std::vector<Route>& rows);

// A row of the teachers' pages (see TeacherPages::serve for `access`).
Route page_row(const char* method, const char* path, Access access, PageAction action,
               TeacherPages& pages, Match match = Match::Page);
// The rows of the teachers' pages.
std::vector<Route> page_rows(TeacherPages& pages);
// The whole table: the game's operations, /play from `play`, and the pages when there are.
std::vector<Route> routes_of(PortalService& service, TeacherPages* pages, const StaticFiles& play);

}  // namespace portal
