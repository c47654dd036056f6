# Tests that drive whole programs. Included by tests/CMakeLists.txt after the area programs.

# --- the player's program (SDL backend): sound recording and the runs under Xvfb ---
if(TARGET ZEM AND TARGET test_tools)
  # Plays the viewer's sounds through the SDL backend; the sound test records it.
  add_executable(zem_sound_recorder ${CMAKE_CURRENT_SOURCE_DIR}/tools/programs/sound_recorder.cpp)
  target_link_libraries(zem_sound_recorder PRIVATE zem_viewer zem_platform_sdl)
  add_dependencies(test_tools zem_sound_recorder ZEM)
  target_compile_definitions(test_tools PRIVATE
    ZEM_SOUND_RECORDER_PATH="$<TARGET_FILE:zem_sound_recorder>"
    ZEM_PLAYER_PATH="$<TARGET_FILE:ZEM>")
  # The launcher starts the player's program; a test runs both without a display.
  if(TARGET zemkit)
    add_dependencies(test_tools zemkit)
    target_compile_definitions(test_tools PRIVATE ZEM_ZEMKIT_PATH="$<TARGET_FILE:zemkit>")
  endif()
  # The window tests read the window's pixels through Xlib.
  find_package(X11 QUIET)
  if(X11_FOUND)
    target_link_libraries(test_tools PRIVATE X11::X11)
    target_compile_definitions(test_tools PRIVATE ZEM_TEST_HAVE_X11)
  endif()
endif()

# --- the battle report's own help ---
if(TARGET zem-report)
  add_test(NAME ZemReport.HelpListsTheOptionsAndTheJsonKeys COMMAND zem-report --help)
  set_tests_properties(ZemReport.HelpListsTheOptionsAndTheJsonKeys PROPERTIES
    PASS_REGULAR_EXPRESSION "usage: zem-report .*--battle K.*--player N.*--trace.*--text.*JSON keys.*winner")
  add_test(NAME ZemReport.HelpNamesTheOddsAndStepKeys COMMAND zem-report --help)
  set_tests_properties(ZemReport.HelpNamesTheOddsAndStepKeys PROPERTIES
    PASS_REGULAR_EXPRESSION "--odds.*--steps.*Odds keys: battle; starts.*winners.*fatal.*outcomes.*fewestSteps.*mostSteps.*seeds.*steps.*fewest, median, most.*own.*seed.*start.*outcome.*winner.*steps.*asIn.*leftName, rightName.*Step keys: battle; step.*range.*shield, damage,.*crew.*store.*fightersOut.*torpedoes.*beamShots.*torpedoHits.*fighterLaunches.*strikes.*events.*event.*side.*count.*first beam shot.*torpedo launch.*torpedo hit/miss.*fighter launch.*fighter strike.*shield down.*captured.*destroyed.*fighters home.*end.*inStep")
endif()

# --- the Debian package: made with CPack, unpacked into a scratch root, the demo run from it ---
find_program(ZEM_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TARGET ZEM AND TARGET zem_demo AND ZEM_DPKG_SHLIBDEPS)
  add_test(NAME Packaging.DebInstallsAndRunsTheDemo
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/packaging/deb_test.sh ${CMAKE_BINARY_DIR})
  # Packing and unpacking load every core for a few seconds; alone, it cannot starve the tests
  # that time real sound or windows.
  set_tests_properties(Packaging.DebInstallsAndRunsTheDemo PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE)
endif()

# --- the tools over broken game folders: each program run as the user runs it ---
if(TARGET test_hostile AND TARGET zemkit AND TARGET zem-report AND TARGET zem-headless)
  target_sources(test_hostile PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tools/child_process.cpp)
  add_dependencies(test_hostile zemkit zem-report zem-headless)
  target_compile_definitions(test_hostile PRIVATE
    ZEMKIT_PATH="$<TARGET_FILE:zemkit>"
    ZEM_REPORT_PATH="$<TARGET_FILE:zem-report>"
    ZEM_HEADLESS_PATH="$<TARGET_FILE:zem-headless>")
endif()

# --- the README's recipe for a battle of one's own, run line by line as the README has it ---
if(TARGET zemkit AND TARGET zem-report AND TARGET zem-headless AND TARGET zem_demo)
  add_test(NAME ReadmeRecipe.RunsLineByLineFromAFreshFolder
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/kit/readme_recipe_test.sh
                   ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
endif()

# --- zem-headless --video, read back with ffprobe and ffmpeg on a demo battle ---
if(TARGET test_tools AND TARGET zem_demo)
  add_dependencies(test_tools zem_demo)
  target_compile_definitions(test_tools PRIVATE ZEM_DEMO_GAME_DIR="${ZEM_DEMO_DIR}")
endif()

# --- zem-headless: a replay started at a step needs the battle it is a step of ---
if(TARGET zem-headless)
  add_test(NAME ZemHeadless.SeekNeedsABattle COMMAND zem-headless --seek 5)
  set_tests_properties(ZemHeadless.SeekNeedsABattle PROPERTIES
    PASS_REGULAR_EXPRESSION "--seek needs --battle.*usage: zem-headless.*--seek N")
endif()
