/*
 * Turns the counts gathered by the dictionary's Read into one warning line, which keeps the
 * formatter and the logger out of the template header.
 */
#include "core/tools/SerializableDictionary.h"

#include <fmt/format.h>

#include "core/logging/ShellLog.h"

namespace Shell::Tools::SerializableDictionary::Detail {

void WarnUnread(int pairs, int keys, int values, int skipped, int duplicates) {
  // With 3 keys, 2 values and 1 wrong kind, pairs is 2 and 1 is kept; the surplus key shows only
  // in the totals.
  Selvik::Shell::ShellLog::LogWarning(
      Selvik::Shell::LogSource::Shell,
      fmt::format("[SerializableDictionary] Read {} keys and {} values: kept {} pairs, dropped {} of the wrong kind "
                  "and {} with a duplicate key; check the asset.",
                  keys, values, pairs - skipped - duplicates, skipped, duplicates));
}

}  // namespace Shell::Tools::SerializableDictionary::Detail
