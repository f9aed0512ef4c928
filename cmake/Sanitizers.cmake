# RX310_SANITIZE: "", "address" (ASan + UBSan) or "thread" (TSan).
set(RX310_SANITIZE "" CACHE STRING "Sanitizer build: address or thread")
if(RX310_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(RX310_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
