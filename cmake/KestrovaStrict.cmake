# One interface target that every target links: Qt strictness, warnings, sanitizers.
add_library(kestrova_strict INTERFACE)
target_compile_definitions(kestrova_strict INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_FOREACH
  QT_USE_QSTRINGBUILDER
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
if(KESTROVA_TEST_BUILD)
  target_compile_definitions(kestrova_strict INTERFACE QT_FORCE_ASSERTS _GLIBCXX_ASSERTIONS)
endif()
target_compile_options(kestrova_strict INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  -Wcast-align -Wformat=2 -Wimplicit-fallthrough)
if(KESTROVA_WERROR)
  target_compile_options(kestrova_strict INTERFACE -Werror)
endif()
if(KESTROVA_SANITIZE)
  target_compile_options(kestrova_strict INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(kestrova_strict INTERFACE -fsanitize=address,undefined)
endif()
# The libraries are shared; calls inside one library may still be inlined, as they were when it
# was linked statically.
target_compile_options(kestrova_strict INTERFACE -fno-semantic-interposition)
