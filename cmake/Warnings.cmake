# Warnings for the project's own code (the core and everything linking it,
# and the resource tool); JUCE's headers are system headers to them.
# RX310_WERROR turns them into errors, for a branch that wants to hold the line.
option(RX310_WERROR "Treat the project's warnings as errors" OFF)

function(rx310_warnings target scope)
  target_compile_options(${target} ${scope} -Wall -Wextra -Wshadow)
  if(RX310_WERROR)
    target_compile_options(${target} ${scope} -Werror)
  endif()
endfunction()
