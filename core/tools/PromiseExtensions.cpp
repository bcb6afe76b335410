/*
 * Writes the error line for the header's continuation templates, turning the caught exception into
 * text; rejecting the promise stays with the caller.
 */
#include "core/tools/PromiseExtensions.h"

#include <string>

#include "core/logging/ShellLog.h"

namespace Selvik::Tools::Extensions::PromiseExtensionsDetail {

void LogContinuationError(std::string_view operation, const std::exception_ptr& error) {
  Selvik::Shell::ShellLog::LogError(Selvik::Shell::LogSource::Shell, std::string(operation) + ":",
                                    "the continuation threw:", Platform::PromiseDetail::DescribeError(error));
}

}  // namespace Selvik::Tools::Extensions::PromiseExtensionsDetail
