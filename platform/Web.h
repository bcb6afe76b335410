// Web: the engine's web layer. Include this header for everything of it: the engine's web
// requests answered on the main thread (WebRequests, HttpTransfer), the process-wide HTTP client
// answered on its worker (HttpClient), and the values they share (HttpRequest, HttpContent,
// FormData, HttpHeaders, HttpResponse, WebError, HttpUrl).
//
//   Platform::WebRequests::Get(url).Response().Then([](const Platform::HttpResponse& r) { ... });
//   Platform::HttpClient::Send({.method = "POST", .url = url, .content = Platform::HttpContent::Text(json)});
//   // failures reject with Platform::WebError: what() == "Cannot resolve destination host", ...
#pragma once

#include "platform/FormData.h"
#include "platform/HttpClient.h"
#include "platform/HttpContent.h"
#include "platform/HttpHeaders.h"
#include "platform/HttpRequest.h"
#include "platform/HttpResponse.h"
#include "platform/HttpTransfer.h"
#include "platform/HttpUrl.h"
#include "platform/WebError.h"
#include "platform/WebRequests.h"
