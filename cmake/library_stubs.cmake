# Run as a script (cmake -P): writes OUTPUT, an x86-64 assembly file with one stub for every
# function the LIBRARIES (a ;-list of shared library files) export. A stub jumps through a slot
# of its own; at first the slot leads to a resolver that asks RESOLVER (a C function taking the
# slot, the function's name and the libraries' sonames as a null-ended array, in their order, and
# giving the function's address after it has put it in the slot) for the real function, with
# every argument register kept, and then jumps there. So a
# program that links the stubs in place of the libraries opens them at the first call of any of
# their functions, and calls through a slot once each function is found. Varargs functions pass
# as well: the stub jumps, it never calls. The stubs are hidden: the program's own calls reach
# them, while the libraries' calls among themselves, once opened, go straight to one another.
cmake_minimum_required(VERSION 3.25)

set(names)
set(sonames)
foreach(library ${LIBRARIES})
  execute_process(COMMAND ${OBJDUMP} -p ${library} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
  if(failed OR NOT headers MATCHES "SONAME +([^\n]+)")
    message(FATAL_ERROR "cannot read the soname of ${library}")
  endif()
  list(APPEND sonames "${CMAKE_MATCH_1}")
  execute_process(COMMAND ${NM} -D --defined-only --format=posix ${library}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot list the functions of ${library}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line ${lines})
    # "name T value size": text, weak text and indirect functions are functions.
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)(@[^ ]*)? [TWi] ")
      set(name "${CMAKE_MATCH_1}")
      if(NOT name MATCHES "^_(init|fini)$")
        list(APPEND names "${name}")
      endif()
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)

set(text "# Made by cmake/library_stubs.cmake from: ${LIBRARIES}\n")
string(APPEND text "\t.text\n")
# The resolver: the caller's registers as the stub found them, the slot in r11 and the name in
# r10 (neither carries an argument); the real function is reached with all of them restored. Its
# frame is described for debuggers and backtraces, as the stubs' need not be: they only jump.
string(APPEND text [=[
	.p2align 4
	.type qv_stub_resolve, @function
qv_stub_resolve:
	.cfi_startproc
	pushq %rbp
	.cfi_def_cfa_offset 16
	.cfi_offset %rbp, -16
	movq %rsp, %rbp
	.cfi_def_cfa_register %rbp
	subq $192, %rsp
	movq %rdi, 0(%rsp)
	movq %rsi, 8(%rsp)
	movq %rdx, 16(%rsp)
	movq %rcx, 24(%rsp)
	movq %r8, 32(%rsp)
	movq %r9, 40(%rsp)
	movq %rax, 48(%rsp)
	movaps %xmm0, 64(%rsp)
	movaps %xmm1, 80(%rsp)
	movaps %xmm2, 96(%rsp)
	movaps %xmm3, 112(%rsp)
	movaps %xmm4, 128(%rsp)
	movaps %xmm5, 144(%rsp)
	movaps %xmm6, 160(%rsp)
	movaps %xmm7, 176(%rsp)
	movq %r11, %rdi
	movq %r10, %rsi
	leaq .Llibraries(%rip), %rdx
]=])
string(APPEND text "\tcall ${RESOLVER}@PLT\n")
string(APPEND text [=[
	movq %rax, %r11
	movq 0(%rsp), %rdi
	movq 8(%rsp), %rsi
	movq 16(%rsp), %rdx
	movq 24(%rsp), %rcx
	movq 32(%rsp), %r8
	movq 40(%rsp), %r9
	movq 48(%rsp), %rax
	movaps 64(%rsp), %xmm0
	movaps 80(%rsp), %xmm1
	movaps 96(%rsp), %xmm2
	movaps 112(%rsp), %xmm3
	movaps 128(%rsp), %xmm4
	movaps 144(%rsp), %xmm5
	movaps 160(%rsp), %xmm6
	movaps 176(%rsp), %xmm7
	leave
	.cfi_def_cfa %rsp, 8
	jmp *%r11
	.cfi_endproc
	.size qv_stub_resolve, .-qv_stub_resolve
]=])
set(slots "\t.data\n\t.p2align 3\n")
set(strings "\t.section .rodata.str1.1,\"aMS\",@progbits,1\n")
set(index 0)
foreach(name ${names})
  string(APPEND text "\t.globl ${name}\n\t.hidden ${name}\n\t.type ${name}, @function\n${name}:\n"
         "\tjmp *.Lslot${index}(%rip)\n"
         ".Lfind${index}:\n\tleaq .Lslot${index}(%rip), %r11\n\tleaq .Lname${index}(%rip), %r10\n"
         "\tjmp qv_stub_resolve\n\t.size ${name}, .-${name}\n")
  string(APPEND slots ".Lslot${index}:\n\t.quad .Lfind${index}\n")
  string(APPEND strings ".Lname${index}:\n\t.string \"${name}\"\n")
  math(EXPR index "${index} + 1")
endforeach()
set(index 0)
set(table "\t.section .data.rel.ro,\"aw\"\n\t.p2align 3\n.Llibraries:\n")
foreach(soname ${sonames})
  string(APPEND table "\t.quad .Llibrary${index}\n")
  string(APPEND strings ".Llibrary${index}:\n\t.string \"${soname}\"\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND table "\t.quad 0\n")
string(APPEND text "${slots}${table}${strings}\t.section .note.GNU-stack,\"\",@progbits\n")

# Written whole to a temporary file and renamed, so a build stopped midway leaves no half file.
file(WRITE "${OUTPUT}.tmp" "${text}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
