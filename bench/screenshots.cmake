glimmer_add_bench(screenshots_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/screenshots_bench.cpp LIBS glimmer_game)
