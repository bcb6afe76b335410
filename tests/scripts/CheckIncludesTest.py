#!/usr/bin/env python3
"""Runs scripts/check-includes on small trees and checks what it accepts and what it refuses."""

import contextlib
import importlib.machinery
import importlib.util
import io
import os
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "check-includes")

# Headers every case tree holds, so quoted includes resolve as they do in the real tree.
TREE = [
    "platform/Engine.h",
    "platform/web/CurlSupport.h",
    "core/persistence/DataCache.h",
    "backoffice/http/HttpClient.h",
    "services/consent/ConsentManager.h",
    "ads/manager/AdsManager.h",
    "game/race/Race.h",
    "devtools/console/Console.h",
    "app/GameScene.h",
    "tests/support/LoopbackServer.h",
    "tests/core/runtime/RuntimeTest.h",
    "tests/ads/AdsTest.h",
]


# The script has no .py suffix: load it by path, and run it in this process (a process per case
# made the tables slow).
_loader = importlib.machinery.SourceFileLoader("check_includes", SCRIPT)
_spec = importlib.util.spec_from_loader("check_includes", _loader)
check_includes = importlib.util.module_from_spec(_spec)
_loader.exec_module(check_includes)


def run(root):
    out = io.StringIO()
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(io.StringIO()):
        code = check_includes.main(["check-includes", root])
    return code, out.getvalue()


class CheckIncludes(unittest.TestCase):
    def check(self, file, include):
        with tempfile.TemporaryDirectory() as root:
            for header in TREE + [file]:
                os.makedirs(os.path.join(root, os.path.dirname(header)), exist_ok=True)
                with open(os.path.join(root, header), "a", encoding="utf-8") as out:
                    out.write("#pragma once\n" if header != file else f"// a file\n{include}\n")
            return run(root)

    def test_includes_down_the_layers_and_allowed_libraries_pass(self):
        cases = [
            ("core/persistence/DataCache.cpp", '#include "core/persistence/DataCache.h"'),
            ("core/json/X.cpp", '#include "platform/Engine.h"'),
            ("services/a/X.cpp", '#include "backoffice/http/HttpClient.h"'),
            ("game/race/X.cpp", '#include "ads/manager/AdsManager.h"'),
            ("devtools/console/X.cpp", '#include "ads/manager/AdsManager.h"'),
            ("app/main.cpp", '#include "devtools/console/Console.h"'),
            ("app/main.cpp", '#include "game/race/Race.h"'),
            ("platform/web/Curl.cpp", "#include <curl/curl.h>"),
            ("platform/web/Curl.cpp", '#include "CurlSupport.h"'),  # beside the includer
            ("platform/rendering/T.cpp", "#include <stb_image.h>"),
            ("platform/json/P.cpp", "#include <nlohmann/json.hpp>"),
            ("core/logging/Log.cpp", "#include <fmt/format.h>"),
            ("core/logging/Log.cpp", "#include <sys/socket.h>"),
            ("tests/core/X.cpp", "#include <gtest/gtest.h>"),
            ("tests/services/X.cpp", '#include "tests/core/runtime/RuntimeTest.h"'),
            ("tests/services/X.cpp", '#include "tests/support/LoopbackServer.h"'),
            ("tests/support/LoopbackServer.cpp", "#include <httplib.h>"),
            ("bench/WebBench.cpp", "#include <httplib.h>"),
            ("bench/WebBench.cpp", "#include <curl/curl.h>"),
            ("bench/AdsBench.cpp", '#include "ads/manager/AdsManager.h"'),
            ("bench/WebBench.cpp", '#include "tests/support/LoopbackServer.h"'),
        ]
        for file, include in cases:
            with self.subTest(file=file, include=include):
                code, out = self.check(file, include)
                self.assertEqual(code, 0, out)

    def test_upward_test_and_outside_includes_are_refused_with_file_line_and_rule(self):
        cases = [
            ("core/json/X.cpp", '#include "backoffice/http/HttpClient.h"', "upward include"),
            ("platform/X.cpp", '#include "core/persistence/DataCache.h"', "upward include"),
            ("ads/X.cpp", '#include "game/race/Race.h"', "upward include"),
            ("game/race/X.cpp", '#include "devtools/console/Console.h"', "upward include"),
            ("devtools/console/X.cpp", '#include "game/race/Race.h"', "upward include"),
            ("core/X.cpp", '#include "app/GameScene.h"', "upward include"),
            ("core/X.cpp", '#include "tests/support/LoopbackServer.h"', "test code"),
            ("tests/core/X.cpp", '#include "services/consent/ConsentManager.h"', "upward include"),
            ("tests/core/X.cpp", '#include "tests/ads/AdsTest.h"', "test code"),
            ("tests/support/X.cpp", '#include "core/persistence/DataCache.h"', "upward include"),
            ("core/X.cpp", "#include <sqlite3.h>", "SQLite"),
            ("core/X.cpp", '#include "sqlite3.h"', "SQLite"),
            ("services/X.cpp", "#include <curl/curl.h>", "libcurl"),
            ("backoffice/X.cpp", "#include <openssl/evp.h>", "OpenSSL"),
            ("game/X.cpp", "#include <btBulletDynamicsCommon.h>", "Bullet"),
            ("app/main.cpp", "#include <SDL2/SDL.h>", "SDL"),
            ("app/main.cpp", "#include <epoxy/gl.h>", "OpenGL"),
            ("core/X.cpp", "#include <png.h>", "libpng"),
            ("core/X.cpp", "#include <jpeglib.h>", "libjpeg"),
            ("core/X.cpp", "#include <unicode/ucasemap.h>", "ICU"),
            ("game/X.cpp", "#include <stb_image.h>", "stb"),
            ("core/X.cpp", "#include <nlohmann/json.hpp>", "nlohmann-json"),
            ("bench/JsonBench.cpp", "#include <nlohmann/json.hpp>", "nlohmann-json"),
            ("tests/platform/X.cpp", "#include <sqlite3.h>", "SQLite"),
            ("tests/backoffice/X.cpp", "#include <httplib.h>", "cpp-httplib"),
            ("platform/X.cpp", "#include <httplib.h>", "cpp-httplib"),
            ("core/X.cpp", "#include <gtest/gtest.h>", "GoogleTest"),
            ("tests/core/X.cpp", "#include <benchmark/benchmark.h>", "Google Benchmark"),
        ]
        for file, include, rule in cases:
            with self.subTest(file=file, include=include):
                code, out = self.check(file, include)
                self.assertEqual(code, 1, out)
                self.assertIn(f"{file}:2: ", out)
                self.assertIn(rule, out)

    def test_every_broken_include_of_a_file_is_listed(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "core"))
            with open(os.path.join(root, "core", "X.cpp"), "w", encoding="utf-8") as out:
                out.write('#include <string>\n#include "ads/A.h"\n  #  include <sqlite3.h>\n')
            code, out = run(root)
        self.assertEqual(code, 1)
        self.assertEqual(out.splitlines()[:2], [
            'core/X.cpp:2: upward include: core may include only platform, core ("ads/A.h")',
            "core/X.cpp:3: outside library SQLite: only platform/, bench/ may include it (<sqlite3.h>)",
        ])


if __name__ == "__main__":
    unittest.main()
