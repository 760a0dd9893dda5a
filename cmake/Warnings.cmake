# Warnings are errors for our own code only; Qt's and the system's headers come in as -isystem.
function(velmora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()
