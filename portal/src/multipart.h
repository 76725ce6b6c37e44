// multipart/form-data bodies, as a browser sends a form with a file (a teacher's class list).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace portal {

// The boundary named by a Content-Type header of multipart/form-data; nullopt for any other type
// or a missing or unusable boundary.
std::optional<std::string> multipart_boundary(std::string_view content_type);

// The parts of a body as (name, content) in the order sent; nullopt when the body does not have
// the multipart shape (no closing boundary, a part without a name, ...).
std::optional<std::vector<std::pair<std::string, std::string>>> parse_multipart(
    std::string_view body, std::string_view boundary);

}  // namespace portal
