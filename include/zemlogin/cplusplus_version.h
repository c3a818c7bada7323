/// @file
/// @brief Stops a compilation older than C++17 with a message that says so.
///
/// Every header of the C++ API includes it first. A C host includes
/// zemlogin/zemlogin.h only, which needs no C++ at all.
#pragma once

#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) < 201703L
#error "The ZemLogin C++ API needs C++17 (-std=c++17, /std:c++17); C hosts use zemlogin.h alone"
#endif
