# Mirrors data/ into the build's bin/ folder on every build, so that the program and the tests
# find Files/ and Templates/ next to the executables, exactly as in an installation.
add_custom_target(brivo_data ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data ${CMAKE_BINARY_DIR}/bin
  COMMENT "Laying out the installation tree in bin/")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION share/brivo-vp)
