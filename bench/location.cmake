glimmer_add_bench(location_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/location_bench.cpp LIBS glimmer_world)
