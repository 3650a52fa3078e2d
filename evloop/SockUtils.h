// Socket address helpers of the event-loop library: resolving, converting and parsing addresses.
#pragma once

#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <string>

struct addrinfo;

namespace evloop {

// Resolves host and writes the first acceptable address as numeric text.
// ipv: 1 IPv4 only, 2 IPv6 only (no link-local), 0 either (IPv4 preferred in resolver order).
int ev_resolve_2_ip(const char* host, char* out, size_t size, int ipv);

// Resolves host and port into out (a null host means a passive address); 0, -1 when out is too small,
// or the resolver's error.
int ev_set_sock_addr(const char* host, uint16_t port, const struct addrinfo* hints, struct sockaddr* out,
                     size_t outSize);

int ev_get_sock_addr(const struct sockaddr* address, socklen_t length, char* host, size_t size, uint16_t* port);
int ev_get_sock_addr(const struct sockaddr_storage& address, char* host, size_t size, uint16_t* port);
int ev_get_sock_addr(const struct sockaddr_storage& address, std::string& host, uint16_t* port);

socklen_t ev_get_addr_length(const struct sockaddr_storage& address);
int ev_set_addr_port(uint16_t port, struct sockaddr_storage& address);

bool ev_is_ip_address(const char* host);
bool ev_is_ipv6_address(const char* host);
bool ev_is_mcast_address(const char* host);

// Splits "scheme://host:port/path" (IPv6 hosts in brackets).
int ev_parse_address(const char* text, char* scheme, size_t schemeSize, char* host, size_t hostSize,
                     uint16_t* port);

}  // namespace evloop
