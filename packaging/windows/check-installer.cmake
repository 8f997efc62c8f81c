# Builds the installer with cpack -G NSIS (makensis fails on a mistake in its script) and
# checks that the script registers .tws files as meant: the lines of the registry entries,
# exactly, and the uninstaller.
# cmake -DCPACK=... -DCONFIG=.../CPackConfig.cmake -DOUT=folder -DPROGRAM=name.exe -P check-installer.cmake
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${CPACK}" -G NSIS --config "${CONFIG}" -B "${OUT}" RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "cpack -G NSIS failed")
endif()
file(GLOB_RECURSE scripts "${OUT}/project.nsi")
file(GLOB installers "${OUT}/Peltwright-*-win64.exe")
if(NOT scripts OR NOT installers)
  message(FATAL_ERROR "no installer or no script in ${OUT}")
endif()
file(READ "${scripts}" script)
set(bin "$INSTDIR\\bin\\${PROGRAM}")
foreach(expected
    "WriteRegStr HKCU 'Software\\Classes\\.tws' '' 'Peltwright.Skin'"
    "WriteRegStr HKCU 'Software\\Classes\\Peltwright.Skin\\DefaultIcon' '' '\"${bin}\",0'"
    "WriteRegStr HKCU 'Software\\Classes\\Peltwright.Skin\\shell' '' 'open'"
    "WriteRegStr HKCU 'Software\\Classes\\Peltwright.Skin\\shell\\open\\command' '' '\"${bin}\" \"%1\"'"
    "DeleteRegKey HKCU 'Software\\Classes\\Peltwright.Skin'"
    "WriteUninstaller \"$INSTDIR\\Uninstall.exe\"")
  string(FIND "${script}" "${expected}\n" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the installer script lacks the line: ${expected}")
  endif()
endforeach()
message(STATUS "installer ${installers} with the .tws association")
