# Judge candidates given on the command line: one ANSWER<TAB>CANDIDATE line each.
dlpvalidate 105 2020-02-29 2019-02-29

# Judge CODE<TAB>CANDIDATE lines from standard input (or a file):
# one ANSWER<TAB>CODE<TAB>CANDIDATE line each.
printf '105\t20200229\n105\t20201301\n999\tanything\n' | dlpvalidate --batch

# What a code selects.
dlpvalidate --list | grep '^105'
