/*
 * Wraps the resolver and inet_pton in helpers that write into caller buffers and return 0 or -1;
 * ev_set_sock_addr can also return the resolver's own error code. Addresses become text only
 * through getnameinfo with NI_NUMERICHOST, so no reverse lookup is made. Each getaddrinfo result
 * list is freed before return. The parsing and type checks work on text alone.
 */
#include "evloop/SockUtils.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <cstring>
#include <string>

namespace evloop {

namespace {

bool numericHost(const struct sockaddr* address, socklen_t length, char* host, size_t size) {
    return ::getnameinfo(address, length, host, static_cast<socklen_t>(size), nullptr, 0, NI_NUMERICHOST) == 0;
}

// ipv 0 accepts either family. IPv6 entries whose first byte is 0xFE and whose second byte is at
// least 0x80 are refused.
bool acceptable(const struct addrinfo* ai, int ipv) {
    if (ai->ai_family == AF_INET) return ipv == 0 || ipv == 1;
    if (ai->ai_family == AF_INET6) {
        if (ipv != 0 && ipv != 2) return false;
        const auto* bytes = reinterpret_cast<const struct sockaddr_in6*>(ai->ai_addr)->sin6_addr.s6_addr;
        return !(bytes[0] == 0xFE && bytes[1] >= 0x80);  // no link-local addresses
    }
    return false;
}

// Copies at most outSize - 1 bytes and always terminates the result. A null or zero-size buffer is
// skipped, which makes the scheme output optional. Example: length 10 into outSize 4 keeps 3 bytes
// plus the terminator.
void copyCut(char* out, size_t outSize, const char* begin, size_t length) {
    if (out == nullptr || outSize == 0) return;
    size_t n = length < outSize - 1 ? length : outSize - 1;
    std::memcpy(out, begin, n);
    out[n] = '\0';
}

}  // namespace

int ev_resolve_2_ip(const char* host, char* out, size_t size, int ipv) {
    if (host == nullptr || out == nullptr || size == 0) return -1;
    struct addrinfo hints {};
    // AI_ADDRCONFIG limits results to families for which the host has configured addresses.
    hints.ai_flags = AI_ADDRCONFIG;
    hints.ai_family = ipv == 1 ? AF_INET : (ipv == 2 ? AF_INET6 : AF_UNSPEC);
    struct addrinfo* result = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &result) != 0 || result == nullptr) return -1;
    const struct addrinfo* chosen = nullptr;
    for (const struct addrinfo* ai = result; ai != nullptr; ai = ai->ai_next) {
        if (acceptable(ai, ipv)) {
            chosen = ai;
            break;
        }
    }
    // With ipv 0 and no acceptable entry, for instance only link-local IPv6 answers, the first
    // result is used anyway. With a fixed family the call fails instead.
    if (chosen == nullptr && ipv == 0) chosen = result;
    bool ok = chosen != nullptr && numericHost(chosen->ai_addr, chosen->ai_addrlen, out, size);
    ::freeaddrinfo(result);
    return ok ? 0 : -1;
}

int ev_set_sock_addr(const char* host, uint16_t port, const struct addrinfo* hints, struct sockaddr* out,
                     size_t outSize) {
    struct addrinfo h {};
    // Working on a copy means adding AI_PASSIVE for a null host leaves the caller's hints
    // unchanged; a passive lookup yields the wildcard address.
    if (hints != nullptr) h = *hints;
    if (host == nullptr) h.ai_flags |= AI_PASSIVE;
    std::string service = std::to_string(port);
    struct addrinfo* result = nullptr;
    int err = ::getaddrinfo(host, service.c_str(), &h, &result);
    if (err != 0) return err;
    int rc = 0;
    // Only the first result is copied. A null out or one too small gives -1, and the list is still
    // freed.
    if (result == nullptr || out == nullptr || result->ai_addrlen > outSize) {
        rc = -1;
    } else {
        std::memcpy(out, result->ai_addr, result->ai_addrlen);
    }
    if (result != nullptr) ::freeaddrinfo(result);
    return rc;
}

int ev_get_sock_addr(const struct sockaddr* address, socklen_t length, char* host, size_t size, uint16_t* port) {
    if (address == nullptr || host == nullptr) return -1;
    if (!numericHost(address, length, host, size)) return -1;
    if (port != nullptr) {
        // The port is read from network order. Other families still succeed, with port 0.
        if (address->sa_family == AF_INET) {
            *port = ntohs(reinterpret_cast<const struct sockaddr_in*>(address)->sin_port);
        } else if (address->sa_family == AF_INET6) {
            *port = ntohs(reinterpret_cast<const struct sockaddr_in6*>(address)->sin6_port);
        } else {
            *port = 0;
        }
    }
    return 0;
}

int ev_get_sock_addr(const struct sockaddr_storage& address, char* host, size_t size, uint16_t* port) {
    // The length follows the family, so getnameinfo sees the exact structure size.
    return ev_get_sock_addr(reinterpret_cast<const struct sockaddr*>(&address), ev_get_addr_length(address), host,
                            size, port);
}

int ev_get_sock_addr(const struct sockaddr_storage& address, std::string& host, uint16_t* port) {
    char text[NI_MAXHOST] = {0};
    int rc = ev_get_sock_addr(address, text, sizeof(text), port);
    if (rc == 0) host = text;
    return rc;
}

socklen_t ev_get_addr_length(const struct sockaddr_storage& address) {
    if (address.ss_family == AF_INET) return sizeof(struct sockaddr_in);
    if (address.ss_family == AF_INET6) return sizeof(struct sockaddr_in6);
    return sizeof(struct sockaddr_storage);
}

int ev_set_addr_port(uint16_t port, struct sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        reinterpret_cast<struct sockaddr_in&>(address).sin_port = htons(port);
        return 0;
    }
    if (address.ss_family == AF_INET6) {
        reinterpret_cast<struct sockaddr_in6&>(address).sin6_port = htons(port);
        return 0;
    }
    return -1;
}

bool ev_is_ip_address(const char* host) {
    if (host == nullptr) return false;
    // Sized for an IPv6 address, which also holds an IPv4 one.
    unsigned char buffer[sizeof(struct in6_addr)];
    return ::inet_pton(AF_INET, host, buffer) == 1 || ::inet_pton(AF_INET6, host, buffer) == 1;
}

bool ev_is_ipv6_address(const char* host) {
    if (host == nullptr) return false;
    unsigned char buffer[sizeof(struct in6_addr)];
    return ::inet_pton(AF_INET6, host, buffer) == 1;
}

bool ev_is_mcast_address(const char* host) {
    if (host == nullptr) return false;
    struct in_addr v4 {};
    if (::inet_pton(AF_INET, host, &v4) == 1) return (ntohl(v4.s_addr) & 0xF0000000u) == 0xE0000000u;
    struct in6_addr v6 {};
    if (::inet_pton(AF_INET6, host, &v6) == 1) return v6.s6_addr[0] == 0xFF;
    return false;
}

int ev_parse_address(const char* text, char* scheme, size_t schemeSize, char* host, size_t hostSize,
                     uint16_t* port) {
    if (text == nullptr || host == nullptr) return -1;
    const char* p = text;
    const char* sep = std::strstr(text, "://");
    if (sep != nullptr) {
        copyCut(scheme, schemeSize, text, static_cast<size_t>(sep - text));
        p = sep + 3;
    } else {
        copyCut(scheme, schemeSize, text, 0);
    }
    const char* hostEnd = nullptr;
    const char* rest = nullptr;
    if (*p == '[') {
        const char* close = std::strchr(p, ']');
        if (close == nullptr) return -1;
        copyCut(host, hostSize, p + 1, static_cast<size_t>(close - p - 1));
        rest = close + 1;
    } else {
        // Stops at the first ':' or '/', so an IPv6 host must be bracketed or it is cut at its
        // first colon.
        hostEnd = p + std::strcspn(p, ":/");
        copyCut(host, hostSize, p, static_cast<size_t>(hostEnd - p));
        rest = hostEnd;
    }
    if (port != nullptr) {
        *port = 0;
        const char* path = std::strchr(rest, '/');
        // A port is read only from a colon that directly follows the host.
        if (*rest == ':' && (path == nullptr || rest < path)) {
            *port = static_cast<uint16_t>(std::strtoul(rest + 1, nullptr, 10));
        }
    }
    return 0;
}

}  // namespace evloop
