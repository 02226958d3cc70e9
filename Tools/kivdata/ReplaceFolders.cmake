# Puts freshly packed game data folders in place of the build's current
# ones: cmake -DFOLDERS="<new>=<current>,..." -P ReplaceFolders.cmake.
# The old folders step aside and go only once every new one stands, so a
# test reading the data while the build repacks it finds a whole folder
# (at worst none for the moment of a rename), never one half written, and a
# failed pack (which stops the build before this step) leaves the old data
# as it was.
string(REPLACE "," ";" pairs "${FOLDERS}")
foreach(pair IN LISTS pairs)
  string(REPLACE "=" ";" paths "${pair}")
  list(GET paths 0 fresh)
  list(GET paths 1 current)
  file(REMOVE_RECURSE "${current}.old")
  if(EXISTS "${current}")
    file(RENAME "${current}" "${current}.old")
  endif()
  file(RENAME "${fresh}" "${current}")
endforeach()
foreach(pair IN LISTS pairs)
  string(REPLACE "=" ";" paths "${pair}")
  list(GET paths 1 current)
  file(REMOVE_RECURSE "${current}.old")
endforeach()
