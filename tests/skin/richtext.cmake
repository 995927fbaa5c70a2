# Rich text: markup layout (wrapping, fonts, links, offsets, images) with
# fixed widths, the richtext2 line filling, and the elements as the host
# drives them (link hit areas, click notifications, relayout after a move).
if(NOT TARGET torva_skin)
  return()  # the skin layer is not part of this tree
endif()
torva_add_gtest(NAME skin_richtext
  SOURCES RichTextLayoutTest.cpp RichFlowTest.cpp RichTextControlTest.cpp
  LIBS torva_skin
  LABELS unit)
