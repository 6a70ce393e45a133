# Mirrors data/ into the build's bin/ folder on every build, so that the program and the tests
# find Files/ and Templates/ next to the executables, exactly as in an installation. The user
# guide joins it in Files/Help/: its pages name their pictures as ../screenshots/NAME.png, the
# files scripts/screenshots.sh renders, so rendering them again updates the guide.
add_custom_target(brivo_data ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data ${CMAKE_BINARY_DIR}/bin
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/docs/guide ${CMAKE_BINARY_DIR}/bin/Files/Help/guide
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/docs/screenshots
          ${CMAKE_BINARY_DIR}/bin/Files/Help/screenshots
  COMMENT "Laying out the installation tree in bin/")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION share/brivo-vp)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/guide/ DESTINATION share/brivo-vp/Files/Help/guide)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/screenshots/ DESTINATION share/brivo-vp/Files/Help/screenshots
  FILES_MATCHING PATTERN "*.png")
