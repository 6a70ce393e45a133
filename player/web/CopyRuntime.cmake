# cmake -DFROM=<package folder> -DTO=<target folder> -P CopyRuntime.cmake
# Copies the runtime files a page loads, leaving out source maps and package metadata.
file(REMOVE_RECURSE ${TO})
file(MAKE_DIRECTORY ${TO})
file(GLOB files ${FROM}/ruffle.js ${FROM}/core.ruffle.*.js ${FROM}/*.wasm ${FROM}/LICENSE*)
list(FILTER files EXCLUDE REGEX "\\.map$")
if(NOT files)
  message(FATAL_ERROR "no runtime files in ${FROM}")
endif()
file(COPY ${files} DESTINATION ${TO})
