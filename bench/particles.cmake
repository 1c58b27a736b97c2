glimmer_add_bench(particles_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/particles_bench.cpp LIBS glimmer_render)
