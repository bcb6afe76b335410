/*
 * Turns the exceptions carried by rejected promises into readable text and log lines, with fixed
 * wording for a null pointer.
 */
#include "platform/Promise.h"

#include "platform/ErrorMessage.h"
#include "platform/Log.h"

namespace Platform {

std::string ErrorMessage(const std::exception_ptr& error) {
  if (!error) return "no error";
  // An exception_ptr gives no direct access to its object, so it is rethrown here and caught by
  // type.
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& exception) {
    return exception.what();
  } catch (...) {
    // Reached when the thrown value does not derive from std::exception, such as an int.
    return "unknown error";
  }
}

}  // namespace Platform

namespace Platform::PromiseDetail {

std::string DescribeError(const std::exception_ptr& error) { return ErrorMessage(error); }

std::exception_ptr MissingError() {
  return std::make_exception_ptr(std::logic_error("promise rejected without an error"));
}

void LogUnhandledRejection(const std::exception_ptr& error) {
  Log::Error("[Promise] Unhandled rejection: " + DescribeError(error));
}

void LogContinuationFailure(const std::exception_ptr& error) {
  Log::Error("[Promise] A continuation failed outside its handler: " + DescribeError(error));
}

}  // namespace Platform::PromiseDetail
