# Installs the browser tests' npm packages with `npm ci` in WEB_DIR, unless its node_modules
# was installed since package.json and package-lock.json last changed:
#   cmake -DNPM=/usr/bin/npm -DWEB_DIR=.../web -P npm_packages.cmake
set(installed ${WEB_DIR}/node_modules/.package-lock.json)
if(EXISTS ${installed} AND NOT ${WEB_DIR}/package-lock.json IS_NEWER_THAN ${installed}
   AND NOT ${WEB_DIR}/package.json IS_NEWER_THAN ${installed})
  return()
endif()
execute_process(COMMAND ${NPM} ci --no-audit --no-fund
  WORKING_DIRECTORY ${WEB_DIR}
  COMMAND_ERROR_IS_FATAL ANY)
