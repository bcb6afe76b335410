// QueueModel: one post waiting in HttpClientManager's queue: the request to send, the answer
// once it came (none when sending failed) and the caller's promise, completed with that answer.
//
//   auto model = std::make_shared<QueueModel>(HttpClientManager::CreatePostMessage(url, headers, body));
//   queue.push_back(model);            // the flush sends it, stores ResponseMessage,
//   return model->Task;                // then completes Task on the main thread
#pragma once

#include <optional>
#include <utility>

#include "platform/HttpRequest.h"
#include "platform/HttpResponse.h"
#include "platform/Promise.h"

namespace Selvik::HTTPClient::Manager {

struct QueueModel {
  using Answer = std::optional<Platform::HttpResponse>;

  explicit QueueModel(Platform::HttpRequest request) : RequestMessage(std::move(request)) {}

  Platform::HttpRequest RequestMessage;
  // Written by the flush (on the HTTP worker) before Task is completed; read it through Task.
  Answer ResponseMessage;
  Platform::Promise<Answer> Task;
};

}  // namespace Selvik::HTTPClient::Manager
