glimmer_add_bench(gameplay_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/gameplay_bench.cpp LIBS glimmer_game)
