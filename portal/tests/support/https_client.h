// An HTTPS client for a portal started by a test: 127.0.0.1, verified against the test's own
// certificate (which serves as its own authority).
#pragma once

#include <httplib.h>

#include <memory>
#include <string>

namespace portal::test {

inline std::unique_ptr<httplib::SSLClient> https_client(int port, const std::string& ca) {
    auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
    client->set_ca_cert_path(ca.c_str());
    client->enable_server_certificate_verification(true);
    return client;
}

}  // namespace portal::test
