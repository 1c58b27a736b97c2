glimmer_add_bench(profiles_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/profiles_bench.cpp LIBS glimmer_save)
