// ErrorMessage: the text of a caught or stored error, for log lines.
//
//   promise.Catch([](std::exception_ptr e) { Platform::Log::Error("load failed: " + Platform::ErrorMessage(e)); });
#pragma once

#include <exception>
#include <string>

namespace Platform {

// what() of a std::exception; "unknown error" for anything else; "no error" for a null pointer.
std::string ErrorMessage(const std::exception_ptr& error);

}  // namespace Platform
