import shutil
import subprocess
import sys


def main(program):
    if not shutil.which("xdotool"):
        return 1
    subprocess.run([program, "--windowed"], check=True)  # the caller's own program
    subprocess.run(["import", "-window", "root", "shot.png"], check=True)
    subprocess.run("python3 -c 'print(1)'", shell=True, check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
