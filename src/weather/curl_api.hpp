#pragma once
// libcurl, loaded on the first request rather than at start-up: it drags in
// some thirty libraries (TLS, Kerberos, LDAP...) that a report without live
// weather never needs, and their loading was most of the program's start time.

#include <curl/curl.h>

#include <string>

namespace vesk::weather {

struct CurlAPI {
  CURLcode (*global_init)(long);
  CURL* (*easy_init)();
  void (*easy_cleanup)(CURL*);
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  const char* (*easy_strerror)(CURLcode);
  CURLM* (*multi_init)();
  CURLMcode (*multi_cleanup)(CURLM*);
  CURLMcode (*multi_add_handle)(CURLM*, CURL*);
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
  CURLMcode (*multi_perform)(CURLM*, int*);
  CURLMcode (*multi_poll)(CURLM*, curl_waitfd[], unsigned int, int, int*);
  CURLMsg* (*multi_info_read)(CURLM*, int*);
  const char* (*multi_strerror)(CURLMcode);
};

// The library, loaded and globally initialised once (thread-safe); null when
// it cannot be had, with the reason in *why.
const CurlAPI* LoadCurl(std::string* why = nullptr);

}  // namespace vesk::weather
