# Sourced by the scripts that run the tools: $L and $R, built when missing.
L=${ROBOT_LSYSTEM:-build/bin/robot-lsystem}
R=${ROBOT_RENDER:-build/bin/robot-render}
if [ ! -x "$L" ] || [ ! -x "$R" ]; then
  bash scripts/install-deps.sh
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release > /dev/null
  cmake --build build -j"$(nproc)" --target robot-lsystem robot-render
fi
