# fish completion for vesk
# Each option takes one dash (-o) or two (-l).
complete -c vesk -f
complete -c vesk -o version -l version -d 'print version'
complete -c vesk -o status -l status -d 'print status table'
complete -c vesk -o summary -l summary -d 'print one-line status summary'
complete -c vesk -o json -l json -d 'print data as JSON'
complete -c vesk -o transparent -l transparent -d 'disable UI background colors (transparent mode)'
complete -c vesk -o notify -l notify -d 'send a desktop notification for plants that need water'
complete -c vesk -s h -l help -o help -d 'print this help'
