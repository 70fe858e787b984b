// The project's release, which every program gives with --version.
#pragma once

constexpr const char* FENWALDO_VERSION = "1.0";
