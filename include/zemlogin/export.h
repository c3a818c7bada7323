// Symbol visibility of the bridge's host-facing API.
#pragma once

#if defined(ZEMLOGIN_STATIC)
#define ZEMLOGIN_API
#elif defined(_WIN32)
#if defined(ZEMLOGIN_BUILDING_LIBRARY)
#define ZEMLOGIN_API __declspec(dllexport)
#else
#define ZEMLOGIN_API __declspec(dllimport)
#endif
#else
#define ZEMLOGIN_API __attribute__((visibility("default")))
#endif
