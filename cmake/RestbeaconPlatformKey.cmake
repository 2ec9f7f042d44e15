# The key of the kind of machine the compiler builds for: the name the release archive is
# packaged under and, handed to the program, the name it looks for when it updates itself.
# Judged from what the compiler defines with the flags in use (-m32, -mx32, a cross
# target), not from the build machine. A kind not listed is named "unknown-<processor>",
# a key the program never installs from. The ELF identity of each key is in
# src/update/core/ReleasePlatform.cpp.
function(restbeacon_release_key out)
    set(kinds
        x86_64 "defined(__x86_64__) && defined(__LP64__)"
        x32 "defined(__x86_64__) && defined(__ILP32__)"
        i686 "defined(__i386__)"
        aarch64 "defined(__aarch64__) && defined(__LP64__) && defined(__AARCH64EL__)"
        armhf "defined(__arm__) && defined(__ARMEL__) && defined(__ARM_PCS_VFP)"
        armel "defined(__arm__) && defined(__ARMEL__) && !defined(__ARM_PCS_VFP)"
        riscv64 "defined(__riscv) && __riscv_xlen == 64"
        ppc64le "defined(__powerpc64__) && defined(__LITTLE_ENDIAN__)"
        ppc64 "defined(__powerpc64__) && defined(__BIG_ENDIAN__)"
        s390x "defined(__s390x__)"
        loongarch64 "defined(__loongarch64) && defined(__loongarch_lp64)"
        mips64el "defined(__mips64) && defined(__MIPSEL__) && _MIPS_SIM == _ABI64")
    # The preprocessor alone names the kind: the compile stops at the #error that carries
    # the key, and the key is read from the compiler's message. Nothing is generated, so
    # flags that change what an object holds (LTO makes it bitcode) cannot hide it.
    set(source "#if 0\n")
    while(kinds)
        list(POP_FRONT kinds key condition)
        string(APPEND source "#elif ${condition}\n#error RESTBEACON_KEY[${key}]\n")
    endwhile()
    string(APPEND source "#else\n#error RESTBEACON_KEY[]\n#endif\n")
    set(dir "${CMAKE_BINARY_DIR}/CMakeFiles/RestbeaconReleaseKey")
    file(WRITE "${dir}/key.cpp" "${source}")
    # Nothing is linked, so a cross target needs no libraries.
    set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
    try_compile(compiled "${dir}/build" SOURCES "${dir}/key.cpp" OUTPUT_VARIABLE output)
    set(key "")
    if(output MATCHES "RESTBEACON_KEY\\[([0-9a-z_]*)\\]")
        set(key "${CMAKE_MATCH_1}")
    endif()
    if(NOT key)
        string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" processor)
        string(REGEX REPLACE "[^0-9a-z_]" "" processor "${processor}")
        set(key "unknown-${processor}")
        message(WARNING "The compiler builds for a kind of machine Restbeacon has no release key "
            "for: the release archive is named \"${key}\", and the program it holds never finds "
            "an update.")
    endif()
    set(${out} "${key}" PARENT_SCOPE)
endfunction()
