# Installs the playground's npm packages (the editor's and the browser tests') with
# `npm ci` in NPM_DIR, a folder of the build, from WEB_DIR's package.json and
# package-lock.json, unless NPM_DIR's node_modules was installed since they last changed:
#   cmake -DNPM=/usr/bin/npm -DWEB_DIR=.../web -DNPM_DIR=.../build/release/web-tests-npm -P npm_packages.cmake
set(installed ${NPM_DIR}/node_modules/.package-lock.json)
if(EXISTS ${installed} AND NOT ${WEB_DIR}/package-lock.json IS_NEWER_THAN ${installed}
   AND NOT ${WEB_DIR}/package.json IS_NEWER_THAN ${installed})
  return()
endif()
file(COPY ${WEB_DIR}/package.json ${WEB_DIR}/package-lock.json DESTINATION ${NPM_DIR})
execute_process(COMMAND ${NPM} ci --no-audit --no-fund
  WORKING_DIRECTORY ${NPM_DIR}
  COMMAND_ERROR_IS_FATAL ANY)
