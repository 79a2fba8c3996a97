import sys

from scoretone.corpus import main

if __name__ == "__main__":
    sys.exit(main())
