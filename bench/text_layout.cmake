glimmer_add_bench(text_layout_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_layout_bench.cpp LIBS glimmer_render)
